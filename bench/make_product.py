#!/usr/bin/env python3
"""Writes a benchmark product folder and prints its --package arguments.

    make_product.py OUT --entry LIBRARY [--text-mib N] [--media-mib N] [--zero-mib N]
                    [--files N] [--file-bytes N] [--packages N] [--by-kind] [--tool PATH]
                    [--version X.Y.Z]

The product holds compressible text (words and numbers, about 2.5:1 under LZMA2),
incompressible media (random bytes), blank data (zero bytes, which LZMA2
compresses fast, for sizes of gigabytes) and `--files` small text files, spread
over `--packages` top-level folders, one package each. The entry library and
the tool go into the first package. The same arguments give the same bytes.
On stdout: one `--package name=1.0.0:entry,...` argument per line.
"""
import argparse
import os
import random
import shutil

MIB = 1 << 20
# Part of the key of bench/run.sh's cache of published products: raise it with
# every change to the bytes this script writes for the same arguments.
GENERATOR_VERSION = 2


def words(rng):
    syllables = ["qu", "or", "vi", "a", "len", "fa", "ke", "wr", "en", "ki", "t", "ta", "mo", "ra", "si", "lo"]
    vocabulary = ["".join(rng.choice(syllables) for _ in range(rng.randint(1, 4))) for _ in range(4000)]
    return vocabulary + ["%d\n" % rng.randint(0, 99999) for _ in range(400)]


def text_block(rng, vocabulary, size):
    # Words with a line break about every tenth, in one call per block: fast
    # enough for gigabytes, and no repeated lines for the compressor to find.
    text = " ".join(rng.choices(vocabulary, k=size // 4 + 16)).encode()
    while len(text) < size:
        text += text
    return text[:size]


def write_text(path, rng, vocabulary, size):
    with open(path, "wb") as out:
        left = size
        while left > 0:
            chunk = min(left, 4 * MIB)
            out.write(text_block(rng, vocabulary, chunk))
            left -= chunk


def write_media(path, rng, size):
    with open(path, "wb") as out:
        left = size
        while left > 0:
            chunk = min(left, 8 * MIB)
            out.write(rng.randbytes(chunk))
            left -= chunk


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--text-mib", type=float, default=0)
    parser.add_argument("--media-mib", type=float, default=0)
    parser.add_argument("--zero-mib", type=float, default=0,
                        help="blank data (zero bytes) in files of 64 MiB: sizes of gigabytes that publish in minutes")
    parser.add_argument("--files", type=int, default=0)
    parser.add_argument("--file-bytes", type=int, default=7680)
    parser.add_argument("--packages", type=int, default=3)
    parser.add_argument("--version", default="1.0.0", help="the version every package gets")
    parser.add_argument("--by-kind", action="store_true",
                        help="with 3 packages: text in the first, media in the second, small files in the third")
    parser.add_argument("--tool")
    parser.add_argument("--entry", required=True)
    args = parser.parse_args()

    rng = random.Random(20)
    vocabulary = words(rng)
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    count = max(1, args.packages)
    folders = ["p%03d" % i for i in range(count)]
    for folder in folders:
        os.makedirs(os.path.join(args.out, folder))

    # Large files: text first, then media, each split over the packages so
    # that every package gets a share (one package gets all with --packages 1).
    for kind, total in (("text", args.text_mib), ("media", args.media_mib)):
        size = int(total * MIB)
        if size <= 0:
            continue
        parts = min(count, max(1, size // MIB))
        if args.by_kind:
            # Text in one file, media in files of 16 MiB, all in their own package.
            parts = 1 if kind == "text" else max(1, size // (16 * MIB))
        for i in range(parts):
            share = size // parts + (1 if i < size % parts else 0)
            folder = folders[(0 if kind == "text" else 1) % count] if args.by_kind else folders[i % count]
            path = os.path.join(args.out, folder, "%s%03d.%s" % (kind, i, "txt" if kind == "text" else "bin"))
            if kind == "text":
                write_text(path, rng, vocabulary, share)
            else:
                write_media(path, rng, share)

    zero = int(args.zero_mib * MIB)
    for i in range((zero + 64 * MIB - 1) // (64 * MIB)):
        share = min(64 * MIB, zero - i * 64 * MIB)
        with open(os.path.join(args.out, folders[i % count], "blank%03d.bin" % i), "wb") as out:
            block = bytes(MIB)
            left = share
            while left > 0:
                out.write(block[:min(left, MIB)])
                left -= MIB

    # Small files dealt out to the packages in turn (so that a hundred packages
    # all hold some), a hundred to a folder inside each.
    for i in range(args.files):
        if args.by_kind:
            owner, index = folders[2 % count], i
        else:
            owner, index = folders[i % count], i // count
        folder = os.path.join(args.out, owner, "small%05d" % (index // 100))
        if index % 100 == 0:
            os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "f%05d.txt" % i), "wb") as out:
            out.write(text_block(rng, vocabulary, args.file_bytes))

    shutil.copy2(args.entry, os.path.join(args.out, "libbench.so"))
    entries = {folders[0]: [folders[0], "libbench.so"]}
    if args.tool:
        shutil.copy2(args.tool, os.path.join(args.out, "wrenkit"))
        entries[folders[0]].append("wrenkit")
    for folder in folders:
        print("--package")
        print("%s=%s:%s" % (folder, args.version, ",".join(entries.get(folder, [folder]))))


if __name__ == "__main__":
    main()
