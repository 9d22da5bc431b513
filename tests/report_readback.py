#!/usr/bin/env python3
"""kostbuch-report's csv, json and jsonl read back by Python's own parsers:
the same calls in every format, and sums equal to the text summary.

    report_readback.py <kostbuch-report> <work directory>
"""
import csv
import io
import json
import os
import subprocess
import sys

MARKER = "Gesprächsende"


def make_log(path):
    """About 300 calls on six devices over two years, names with commas,
    quotes and umlauts, free calls, and lines that are no calls."""
    names = {21: "Telefon Flur", 22: 'Fax "alt", Keller', 23: "Büro Chef",
             24: "Küche", 26: "Modem", 28: "Anrufbeantworter"}
    lines = []
    for i in range(300):
        device = list(names)[i * 7 % len(names)]
        day, month, year = 1 + i % 28, 1 + i * 5 % 12, (95 + i // 150) % 100
        date = f"{day:02}.{month:02}.{year:02}"
        time = f"{i % 24:02}:{i * 7 % 60:02}:{i * 13 % 60:02}"
        number = f"0{(i * 7919) % 40 + 6100000}"
        seconds = i * 37 % 5000
        length = f"{seconds // 3600:02}:{seconds // 60 % 60:02}:{seconds % 60:02}"
        lines.append(f"{date} {time}   {device} '{names[device]}' Verbindung '{number}' aufgebaut")
        if i % 11 == 0:
            lines.append(f"{date} {time}   {device} '{names[device]}' '{number}', keine Einheiten, "
                         f"Dauer {length} {MARKER}")
        else:
            cents = i * 113 % 2000
            lines.append(f"{date} {time}   {device} '{names[device]}' '{number}', {cents // 12} "
                         f"Einheiten, {cents // 100},{cents % 100:02}, Dauer {length} {MARKER}")
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp850") + b"\r\n")


def run(program, args, cwd):
    result = subprocess.run([program] + args, cwd=cwd, capture_output=True, timeout=60)
    if result.returncode != 0 or result.stderr:
        sys.exit(f"{args}: exit {result.returncode}, stderr {result.stderr!r}")
    return result.stdout.decode("utf-8")


def text_summary(text):
    """Device lines and the grand total of the text summary: cost texts."""
    lines = text.split("\n")
    start = lines.index("    Gesamtübersicht")
    devices, total = {}, None
    for line in lines[start + 4:]:
        words = line.split()
        if words and words[0] == "Summe:":
            total = (int(words[-3]), words[-2])
            break
        if words and words[0].isdigit():
            devices[int(words[0])] = (int(words[-3]), words[-2])
    return devices, total


def check(condition, message):
    if not condition:
        sys.exit("FAILED: " + message)


def check_currency(program, cwd, currency):
    base = ["--currency", currency, "calls.log"]
    rows = list(csv.DictReader(io.StringIO(run(program, ["-f", "csv"] + base, cwd), newline="")))
    document = json.loads(run(program, ["-f", "json"] + base, cwd))
    lines = [json.loads(line) for line in run(program, ["-f", "jsonl"] + base, cwd).splitlines()]
    devices, total = text_summary(run(program, base, cwd))

    check(len(rows) == len(document["calls"]) == len(lines) == total[0] == 300,
          f"call counts: csv {len(rows)}, json {len(document['calls'])}, jsonl {len(lines)}, text {total}")
    fields = "device,device_name,date,time,number,cost,currency,seconds,length,log,line,units".split(",")
    check(list(rows[0].keys()) == fields, f"csv header {list(rows[0].keys())}")
    for row, call, line in zip(rows, document["calls"], lines):
        check(call == line, f"json and jsonl differ: {call} {line}")
        for field in fields:
            value = call[field]
            shown = f"{value:.2f}" if field == "cost" else str(value)
            check(row[field] == shown, f"csv {field} {row[field]!r} but json {shown!r}")
    check(sum(int(r["units"]) for r in rows) == document["total"]["units"], "units add up")
    check(any('"' in r["device_name"] and "," in r["device_name"] for r in rows),
          "a name with quote and comma came through")

    # The text summary's totals, per device and in all, in json and csv.
    cents = sum(round(float(r["cost"]) * 100) for r in rows)
    check(f"{document['total']['cost']:.2f}" == total[1],
          f"json total {document['total']['cost']} against text {total[1]}")
    for entry in document["devices"]:
        count, cost = devices[entry["device"]]
        check((entry["calls"], f"{entry['cost']:.2f}") == (count, cost),
              f"device {entry['device']}: json {entry} against text {count} {cost}")
        device_rows = [r for r in rows if int(r["device"]) == entry["device"]]
        check(len(device_rows) == count, f"device {entry['device']}: {len(device_rows)} csv rows")
    # Each call is rounded once; every total is the sum of the rounded
    # amounts, so the lines add up exactly in every currency.
    check(cents == round(float(total[1]) * 100), f"csv sum {cents} cents against text {total[1]} ({currency})")
    for entry in document["devices"]:
        device_cents = sum(round(float(r["cost"]) * 100) for r in rows if int(r["device"]) == entry["device"])
        check(device_cents == round(entry["cost"] * 100), f"device {entry['device']}: csv lines add up")

    # Grouped by number: the groups add up to the same calls and total.
    groups = json.loads(run(program, ["-f", "json", "-g", "number"] + base, cwd))
    group_rows = list(csv.DictReader(io.StringIO(
        run(program, ["-f", "csv", "-g", "number"] + base, cwd), newline="")))
    check(sum(g["calls"] for g in groups["groups"]) == 300, "groups hold every call")
    check(sum(round(float(r["cost"]) * 100) for r in group_rows) == cents, "csv groups add up")
    check(round(groups["total"]["cost"] * 100) == cents, "json groups' total")
    check(len(group_rows) == len(groups["groups"]), "csv and json groups")
    check(len({g["number"] for g in groups["groups"]}) == len({r["number"] for r in rows}),
          "one group per number")
    top = json.loads(run(program, ["-f", "json", "-g", "number", "--top", "10"] + base, cwd))
    costs = [g["cost"] for g in top["groups"]]
    check(len(costs) == 10 and costs == sorted(costs, reverse=True), f"top ten {costs}")
    check(costs[0] == max(g["cost"] for g in groups["groups"]), "the costliest first")
    check_pairs(program, cwd, base, rows)
    print(f"{currency}: {len(rows)} calls, total {total[1]}, {len(groups['groups'])} numbers")


KEYS = {"device": lambda r: r["device"], "number": lambda r: r["number"],
        "month": lambda r: r["date"][:7], "day": lambda r: r["date"]}


def check_pairs(program, cwd, base, rows):
    """Each pair of keys: the csv's rows summed by the pair, against the
    pairs' csv and json; their order; --top; the text's subtotals."""
    def cents(text):
        return round(float(text) * 100)

    for first in KEYS:
        for second in KEYS:
            if first == second:
                continue
            pair = f"{first},{second}"
            sums = {}
            for r in rows:
                key = (KEYS[first](r), KEYS[second](r))
                calls, amount, seconds, units = sums.get(key, (0, 0, 0, 0))
                sums[key] = (calls + 1, amount + cents(r["cost"]), seconds + int(r["seconds"]),
                             units + int(r["units"]))
            table = list(csv.DictReader(io.StringIO(
                run(program, ["-f", "csv", "-g", pair] + base, cwd), newline="")))
            columns = [first] + (["device_name"] if first == "device" else []) + [second] + \
                (["device_name"] if second == "device" else [])
            check(list(table[0].keys())[:len(columns)] == columns, f"{pair}: header {list(table[0].keys())}")
            got = {(t[first], t[second]): (int(t["calls"]), cents(t["cost"]), int(t["seconds"]), int(t["units"]))
                   for t in table}
            check(len(got) == len(table) and got == sums, f"{pair}: pairs against the calls' sums")
            document = json.loads(run(program, ["-f", "json", "-g", pair] + base, cwd))
            check(document["group_by"] == pair, f"{pair}: json group_by")
            check([(str(g[first]), str(g[second]), cents(g["cost"])) for g in document["groups"]] ==
                  [(t[first], t[second], cents(t["cost"])) for t in table], f"{pair}: json against csv")
            check(cents(document["total"]["cost"]) == sum(a for _, a, _, _ in sums.values()),
                  f"{pair}: json total")

            top = list(csv.DictReader(io.StringIO(
                run(program, ["-f", "csv", "-g", pair, "--top", "5"] + base, cwd), newline="")))
            costs = sorted((a for _, a, _, _ in sums.values()), reverse=True)
            check(sorted((cents(t["cost"]) for t in top), reverse=True) == costs[:5],
                  f"{pair}: the five costliest pairs")
            firsts = [t[first] for t in top]
            check(all(firsts.index(k) == i or firsts[i - 1] == k for i, k in enumerate(firsts)),
                  f"{pair}: --top keeps each first key's pairs together")

    # The text: a subtotal per device equal to its pairs' sum, then the
    # grand total.
    text = run(program, ["-g", "device,month"] + base, cwd).split("\n")
    device, subtotals, grand = None, {}, None
    for line in text:
        words = line.split()
        if words[:1] == ["Gerät:"]:
            device = words[1]
        elif words[:1] == ["Summe:"]:
            subtotals[device] = cents(words[-2])
        elif words[:1] == ["Gesamtsumme:"]:
            grand = cents(words[-2])
    by_device = {}
    for r in rows:
        by_device[r["device"]] = by_device.get(r["device"], 0) + cents(r["cost"])
    check(subtotals == by_device, f"text subtotals {subtotals} against {by_device}")
    check(grand == sum(by_device.values()), "text grand total")


def main():
    program, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    make_log(os.path.join(work, "calls.log"))
    for currency in ("DM", "EUR"):
        check_currency(program, work, currency)


if __name__ == "__main__":
    main()
