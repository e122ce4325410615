#!/bin/bash
# Prepares the 32-bit Windows build: the mingw-w64 toolchain, Wine, and a prefix of static libraries
# (QtCore, libcurl with Schannel, libarchive with liblzma and zlib, libpng, libsodium) built from
# Debian's source packages.
#
#   scripts/setup-windows.sh [--prefix DIR] [--work DIR] [--jobs N]
#
#   --prefix DIR  where the libraries go (default $WRENKIT_WIN32_PREFIX, else /opt/wrenkit-win32)
#   --work DIR    sources, build trees and logs (default $WRENKIT_WIN32_WORK, else /var/tmp/wrenkit-win32-build)
#   --jobs N      parallel compile jobs (default: the number of cores)
#
# Every library records a stamp in DIR/.stamps: its upstream version and a digest of the recipe that
# built it. A library whose stamp matches is not built again, so a second run only checks the
# stamps and takes a second; a fresh machine or a changed recipe builds what is missing. A part that
# failed or was interrupted has no stamp and is built again on the next run.
# Needs root for the packages (apt-get); the builds themselves only need write access to DIR.
set -euo pipefail

prefix=${WRENKIT_WIN32_PREFIX:-/opt/wrenkit-win32}
work=${WRENKIT_WIN32_WORK:-/var/tmp/wrenkit-win32-build}
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) echo "setup-windows.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$prefix" in /*) ;; *) prefix=$(pwd)/$prefix ;; esac
case "$work" in /*) ;; *) work=$(pwd)/$work ;; esac

repo=$(cd "$(dirname "$0")/.." && pwd)
host=i686-w64-mingw32
toolchain_file=$repo/cmake/mingw-i686.cmake
stamps=$prefix/.stamps
logs=$work/logs

# Source package, the upstream version we build, and the function that builds it.
# The order matters: libarchive and Qt look for the zlib and liblzma already in the prefix.
parts="
zlib                   1.2.13  build_zlib
xz-utils               5.4.1   build_xz
libarchive             3.6.2   build_libarchive
curl                   7.88.1  build_curl
libpng1.6              1.6.39  build_libpng
libsodium              1.0.18  build_libsodium
qtbase-opensource-src  5.15.8  build_qtbase
"

say() { echo "setup-windows.sh: $*"; }
fail() { echo "setup-windows.sh: $*" >&2; exit 1; }

# Runs a command with its output in a log file; on failure shows the end of that log.
logged() {
  local log=$1; shift
  if ! "$@" >>"$log" 2>&1; then
    echo "setup-windows.sh: failed: $*" >&2
    echo "---- last lines of $log ----" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

# ---------------------------------------------------------------- packages

packages="g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32 cmake ninja-build make dpkg-dev xz-utils xvfb
  autoconf automake libtool"

install_packages() {
  local missing="" package
  for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
  done
  [ -z "$missing" ] && return 0
  [ "$(id -u)" -eq 0 ] || fail "missing packages:$missing (run as root to install them)"
  say "installing$missing"
  mkdir -p "$logs"
  export DEBIAN_FRONTEND=noninteractive
  # wine32 is an i386 package.
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  logged "$logs/packages.log" apt-get update -qq
  # shellcheck disable=SC2086
  logged "$logs/packages.log" apt-get install -y -qq --no-install-recommends $missing
}

# ---------------------------------------------------------------- stamps

# A part's stamp: its upstream version and a digest of its build function and the shared settings.
part_stamp() {
  local version=$1 builder=$2
  printf '%s %s\n' "$version" \
    "$({ declare -f "$builder" configure_flags cmake_configure; echo "$host"; cat "$toolchain_file"; } |
       sha256sum | cut -c1-16)"
}

part_is_current() {
  local name=$1 version=$2 builder=$3
  [ -f "$stamps/$name" ] && [ "$(head -n 1 "$stamps/$name")" = "$(part_stamp "$version" "$builder")" ]
}

# ---------------------------------------------------------------- sources

apt_dir=$work/apt
apt_private() {
  "$@" -o Dir::Etc::SourceList="$apt_dir/sources.list" \
       -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
       -o Dir::State::Lists="$apt_dir/lists" \
       -o Dir::Cache="$apt_dir/cache" \
       -o APT::Sandbox::User=root
}

# The machine's Debian entries, turned into deb-src entries of a private apt configuration,
# so that the system's own sources stay as they are.
prepare_private_apt() {
  [ -f "$apt_dir/ready" ] && return 0
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  local file
  : >"$apt_dir/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n -E 's/^[[:space:]]*deb([[:space:]].*\/debian.*)$/deb-src\1/p' "$file" >>"$apt_dir/sources.list"
  done
  : >"$apt_dir/sources.list.d/debian-src.sources"
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*\/debian/ && !/(^|\n)Enabled:[[:space:]]*no/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print
         }' "$file" >>"$apt_dir/sources.list.d/debian-src.sources"
  done
  if [ ! -s "$apt_dir/sources.list" ] && [ ! -s "$apt_dir/sources.list.d/debian-src.sources" ]; then
    fail "found no Debian archive in /etc/apt/sources.list*"
  fi
  say "reading the Debian source index (private apt configuration in $apt_dir)" >&2
  logged "$logs/apt-source.log" apt_private apt-get update -qq
  touch "$apt_dir/ready"
}

# Unpacks the newest available Debian revision of the package whose upstream version is ours and
# prints its folder. A mirror can list a revision it no longer serves, so older ones are tried too.
fetch_source() {
  local package=$1 upstream=$2 version dir
  dir=$(find "$work/src" -maxdepth 1 -type d -name "$package-$upstream*" | head -n 1)
  if [ -n "$dir" ] && [ -f "$dir/.debian-version" ]; then echo "$dir"; return 0; fi
  prepare_private_apt
  local versions
  versions=$(apt_private apt-cache showsrc "$package" 2>/dev/null |
    awk -v want="$upstream" '/^Version:/ { v = $2; u = v; sub(/^[0-9]+:/, "", u); if (index(u, want) == 1) print v }' |
    sort -u | sort -r -V)
  [ -n "$versions" ] || fail "no source of $package $upstream in the Debian archive"
  for version in $versions; do
    rm -rf "$work/fetch" && mkdir -p "$work/fetch"
    if (cd "$work/fetch" && apt_private apt-get source -qq "$package=$version") >>"$logs/apt-source.log" 2>&1; then
      dir=$(find "$work/fetch" -maxdepth 1 -mindepth 1 -type d | head -n 1)
      [ -n "$dir" ] || fail "apt-get source $package=$version unpacked nothing"
      echo "$version" >"$dir/.debian-version"
      mv "$dir" "$work/src/"
      rm -rf "$work/fetch"
      echo "$work/src/$(basename "$dir")"
      return 0
    fi
    echo "setup-windows.sh: $package $version could not be fetched, trying an older revision" >&2
  done
  fail "could not fetch any revision of $package $upstream (see $logs/apt-source.log)"
}

# ---------------------------------------------------------------- builds

# Flags for autotools packages: static only, for the 32-bit Windows host.
configure_flags() {
  echo "--host=$host --prefix=$prefix --enable-static --disable-shared"
}

cmake_configure() {
  local log=$1 src=$2 build=$3; shift 3
  logged "$log" cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DWRENKIT_WIN32_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
}

build_zlib() {
  local src=$1 build=$2 log=$3
  # zlib's own configure (not autotools) builds in its source tree.
  cp -a "$src/." "$build/"
  (cd "$build" && CHOST=$host CC=$host-gcc-posix AR=$host-ar RANLIB=$host-ranlib CFLAGS="-O2" \
    logged "$log" ./configure --static --prefix="$prefix")
  logged "$log" make -C "$build" -j"$jobs" libz.a
  logged "$log" make -C "$build" install
}

build_xz() {
  local src=$1 build=$2 log=$3
  # Native Windows threads: no winpthreads dependency for the users of liblzma.
  # shellcheck disable=SC2046
  (cd "$build" && logged "$log" "$src/configure" $(configure_flags) CC=$host-gcc-posix \
    --enable-threads=vista --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo \
    --disable-lzma-links --disable-scripts --disable-doc --disable-nls)
  logged "$log" make -C "$build/src/liblzma" -j"$jobs"
  logged "$log" make -C "$build/src/liblzma" install
}

build_libarchive() {
  local src=$1 build=$2 log=$3 option
  # Only what reading and writing 7z, zip and tar with LZMA and deflate needs.
  local off=""
  for option in OPENSSL CNG MBEDTLS NETTLE LIBB2 LZ4 LZO ZSTD BZip2 LIBXML2 EXPAT ICONV PCREPOSIX LibGCC \
                ACL XATTR TAR CPIO CAT TEST WERROR COVERAGE; do
    off="$off -DENABLE_$option=OFF"
  done
  # shellcheck disable=SC2086
  cmake_configure "$log" "$src" "$build" -DENABLE_LZMA=ON -DENABLE_ZLIB=ON $off
  logged "$log" cmake --build "$build" --target archive_static -j"$jobs"
  install -d "$prefix/include" "$prefix/lib"
  install -m 644 "$src/libarchive/archive.h" "$src/libarchive/archive_entry.h" "$prefix/include/"
  install -m 644 "$build/libarchive/libarchive_static.a" "$prefix/lib/libarchive.a"
}

build_curl() {
  local src=$1 build=$2 log=$3
  # No CA bundle path: curl would bake in the build machine's file; Schannel
  # verifies against the Windows certificate store instead.
  cmake_configure "$log" "$src" "$build" -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DHTTP_ONLY=ON -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF \
    -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF \
    -DENABLE_MANUAL=OFF -DENABLE_UNIX_SOCKETS=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none
  logged "$log" cmake --build "$build" -j"$jobs"
  logged "$log" cmake --install "$build"
}

build_libpng() {
  local src=$1 build=$2 log=$3
  cmake_configure "$log" "$src" "$build" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
  logged "$log" cmake --build "$build" -j"$jobs"
  logged "$log" cmake --install "$build"
}

build_libsodium() {
  local src=$1 build=$2 log=$3
  # Debian's source carries no generated configure script; make it in a copy.
  cp -a "$src/." "$build/"
  (cd "$build" && logged "$log" autoreconf -fi)
  # shellcheck disable=SC2046
  (cd "$build" && logged "$log" ./configure $(configure_flags) CC=$host-gcc-posix --disable-ssp --with-pic=no)
  logged "$log" make -C "$build" -j"$jobs"
  logged "$log" make -C "$build" install
}

build_qtbase() {
  local src=$1 build=$2 log=$3
  # The mkspec calls $(CROSS_COMPILE)g++; the folder makes that the posix-threads compiler.
  local tools=$work/tools
  mkdir -p "$tools"
  local tool
  for tool in gcc g++; do ln -sf "/usr/bin/$host-$tool-posix" "$tools/$host-$tool"; done
  # QtCore only: no GUI, no network, no SQL, no tests; zlib from the prefix so that one copy is linked.
  (cd "$build" && PATH="$tools:$PATH" MAKEFLAGS=-j"$jobs" logged "$log" "$src/configure" -prefix "$prefix" \
    -xplatform win32-g++ -device-option CROSS_COMPILE=$host- -opensource -confirm-license \
    -static -release -optimize-size -nomake examples -nomake tests -nomake tools -no-gui -no-widgets \
    -no-dbus -no-icu -no-openssl -no-opengl -no-sql-sqlite -no-sql-odbc -no-pch \
    -system-zlib -qt-pcre -qt-doubleconversion \
    -I "$prefix/include" -L "$prefix/lib")
  # configure writes the top Makefile only; the one of src/ has a target per module.
  (cd "$build/src" && PATH="$tools:$PATH" logged "$log" ../bin/qmake -o Makefile "$src/src/src.pro")
  # Only the targets QtCore needs: its bundled PCRE2, the moc and rcc host tools, and the
  # WinMain helper library; then qmake and the mkspecs, which Qt's CMake package refers to.
  local target
  for target in sub-corelib sub-rcc sub-winmain; do
    PATH="$tools:$PATH" logged "$log" make -C "$build/src" -j"$jobs" "$target"
  done
  PATH="$tools:$PATH" logged "$log" make -C "$build/src" sub-3rdparty-pcre2-install_subtargets \
    sub-corelib-install_subtargets sub-winmain-install_subtargets sub-moc-install_subtargets \
    sub-rcc-install_subtargets
  PATH="$tools:$PATH" logged "$log" make -C "$build" install_mkspecs sub-qmake-qmake-aux-pro-install_subtargets
}

build_part() {
  local name=$1 version=$2 builder=$3 src build log started
  src=$(fetch_source "$name" "$version")
  build=$work/build/$name
  log=$logs/$name.log
  rm -rf "$build" && mkdir -p "$build"
  : >"$log"
  say "building $name $(cat "$src/.debian-version") (log: $log)"
  started=$(date +%s)
  "$builder" "$src" "$build" "$log"
  mkdir -p "$stamps"
  { part_stamp "$version" "$builder"; echo "debian $(cat "$src/.debian-version")"; } >"$stamps/$name"
  say "  $name done in $(( $(date +%s) - started )) s"
  rm -rf "$build"
}

# ---------------------------------------------------------------- main

install_packages
mkdir -p "$prefix" "$work/src" "$logs" || fail "cannot create $prefix or $work"
[ -w "$prefix" ] || fail "$prefix is not writable"
[ -f "$toolchain_file" ] || fail "missing $toolchain_file"

pending=""
while read -r name version builder; do
  [ -n "$name" ] || continue
  part_is_current "$name" "$version" "$builder" || pending="$pending $name"
done <<EOF
$parts
EOF
if [ -z "$pending" ]; then
  say "the Windows libraries in $prefix are up to date"
  exit 0
fi

say "building into $prefix:$pending"
started=$(date +%s)
while read -r name version builder; do
  [ -n "$name" ] || continue
  case " $pending " in *" $name "*) build_part "$name" "$version" "$builder" ;; esac
done <<EOF
$parts
EOF
say "the Windows libraries are ready in $prefix ($(( $(date +%s) - started )) s, $(du -sh "$prefix" | cut -f1))"
