#!/usr/bin/env python3
"""Reads the reference server's access log and checks every statistics event
the Windows runs sent, byte for byte in its form: the query items in their
fixed order with their fixed texts, the signature of the request time, the
machine's identity values the same in every event of every run, and the
machine id the one stored in the registry.

  check_event_urls.py <access.log> <MachineUuid from the registry>

Prints what it found and exits 1 when any event breaks the form."""
import hashlib
import json
import re
import sys
import urllib.parse

ORDER = ["act", "time", "key", "eventid", "imei", "mac", "prodid", "uid", "ver", "moreinfo"]
UUID = re.compile(r"^\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\}$")


def main():
    log, stored_uuid = sys.argv[1], sys.argv[2].strip()
    problems = []
    codes, macs, events = set(), set(), 0
    with open(log, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            fields = line.split()
            if len(fields) < 6 or not fields[5].startswith("/stat/c.gif?"):
                continue
            events += 1
            target = fields[5]
            raw = target.split("?", 1)[1]
            items = [item.split("=", 1) for item in raw.split("&")]
            keys = [item[0] for item in items]
            values = {item[0]: item[1] if len(item) > 1 else None for item in items}
            if keys != ORDER:
                problems.append(f"items {keys} in {target}")
                continue
            # Each plain item carries only characters that need no encoding.
            for key in ORDER[:-1]:
                if values[key] is None or not re.fullmatch(r"[0-9A-Za-z.%-]*", values[key]):
                    problems.append(f"item {key}={values[key]} in {target}")
            signature = hashlib.md5(("websdkprotocol" + values["time"] + "PelvinRQTarkm").encode()).hexdigest()
            expected = {"act": "websdkprotocol", "key": signature, "imei": "", "uid": "", "prodid": "Wrenkit"}
            for key, value in expected.items():
                if values[key] != value:
                    problems.append(f"{key}={values[key]}, not {value}, in {target}")
            if not values["time"].isdigit() or not re.fullmatch(r"[0-9]+(\.[0-9]+)*", values["ver"]):
                problems.append(f"time or ver malformed in {target}")
            mac = urllib.parse.unquote(values["mac"])
            if not UUID.match(mac):
                problems.append(f"mac {mac} in {target}")
            macs.add(mac)
            details = json.loads(urllib.parse.unquote(values["moreinfo"]))
            if "code" in details:
                if not re.fullmatch(r"[0-9a-f]{32}", details["code"]):
                    problems.append(f"code {details['code']} in {target}")
                codes.add(details["code"])
    print(f"statistics events: {events}; machine ids: {sorted(macs)}; machine codes: {sorted(codes)}")
    if events == 0:
        problems.append("no statistics event reached the server")
    if len(macs) != 1 or stored_uuid not in macs:
        problems.append(f"the events' machine ids {sorted(macs)} are not the registry's {stored_uuid}")
    if len(codes) != 1:
        problems.append(f"the fingerprint differs between runs: {sorted(codes)}")
    for problem in problems:
        print("FAILED:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
