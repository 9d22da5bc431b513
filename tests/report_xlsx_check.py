#!/usr/bin/env python3
"""kostbuch-report's xlsx read back by openpyxl (Debian's python3-openpyxl):
the calls and their cell types against the csv of the same log, the
devices' sheet and its sums against the json totals, the group table, and
the refusals and failures that leave the target as it was.

    report_xlsx_check.py <kostbuch-report> <work directory>

Exits 77 (skipped) where openpyxl is not installed.
"""
import csv
import datetime
import io
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from report_readback import make_log  # noqa: E402

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed (python3-openpyxl): skipped")
    sys.exit(77)

CALL_HEADER = ("Gerät", "Name", "Datum", "Uhrzeit", "Nummer", "Kosten", "Einheiten", "Dauer", "Log", "Zeile")
DEVICE_HEADER = ("Gerät", "Name", "Anrufe", "Kosten", "Einheiten", "Dauer")
EPOCH = "1700000000"  # 2023-11-14


def check(condition, message):
    if not condition:
        sys.exit("FAILED: " + message)


def run(program, args, cwd, env=None, expect=0):
    environment = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH, **(env or {}))
    result = subprocess.run([program] + args, cwd=cwd, capture_output=True, timeout=120, env=environment)
    check(result.returncode == expect,
          f"{args}: exit {result.returncode}, wanted {expect}, stderr {result.stderr!r}")
    if expect == 0:
        check(not result.stderr, f"{args}: stderr {result.stderr!r}")
    return result


def cents(value):
    return round(value * 100)


def read_xlsx(path):
    """The workbook twice: as written (formulas) and with the values the
    formulas carry."""
    return openpyxl.load_workbook(path), openpyxl.load_workbook(path, data_only=True)


def check_header(sheet, header, rows):
    got = tuple(cell.value for cell in sheet[1])
    check(got == header, f"{sheet.title}: header {got}")
    check(all(cell.font.b for cell in sheet[1]), f"{sheet.title}: header not bold")
    check(sheet.freeze_panes == "A2", f"{sheet.title}: frozen at {sheet.freeze_panes}")
    last = openpyxl.utils.get_column_letter(len(header))
    check(sheet.auto_filter.ref == f"A1:{last}{rows + 1}", f"{sheet.title}: filter {sheet.auto_filter.ref}")
    for column, title in enumerate(header, start=1):
        width = sheet.column_dimensions[openpyxl.utils.get_column_letter(column)].width
        check(width >= len(title) + 2, f"{sheet.title}: column {title} only {width} wide")


def check_calls(program, cwd, currency):
    base = ["--currency", currency, "calls.log"]
    rows = list(csv.DictReader(io.StringIO(run(program, ["-f", "csv"] + base, cwd).stdout.decode(),
                                           newline="")))
    document = json.loads(run(program, ["-f", "json"] + base, cwd).stdout)
    run(program, ["-f", "xlsx", "-o", "calls.xlsx"] + base, cwd)
    book, values = read_xlsx(os.path.join(cwd, "calls.xlsx"))
    check(book.sheetnames == ["Anrufe", "Geräte"], f"sheets {book.sheetnames}")

    calls = book["Anrufe"]
    check_header(calls, CALL_HEADER, len(rows))
    check(calls.max_row == len(rows) + 1, f"{calls.max_row - 1} call rows, csv {len(rows)}")
    sign = "€" if currency == "EUR" else '"DM"'
    for row, line in zip(calls.iter_rows(min_row=2), rows):
        device, name, date, time, number, cost, units, length, log, where = row
        trace = f"{currency} line {line['line']}"
        check(device.data_type == "n" and device.value == int(line["device"]), f"{trace}: device {device.value}")
        check(name.value == line["device_name"], f"{trace}: name {name.value!r}")
        check(date.is_date and date.number_format == "dd.mm.yyyy"
              and date.value.date().isoformat() == line["date"], f"{trace}: date {date.value}")
        check(isinstance(time.value, datetime.time) and time.value.isoformat() == line["time"],
              f"{trace}: time {time.value!r}")
        check(number.data_type == "s" and number.value == line["number"], f"{trace}: number {number.value!r}")
        check(cost.data_type == "n" and sign in cost.number_format and "0.00" in cost.number_format,
              f"{trace}: cost format {cost.number_format}")
        check(cents(cost.value) == cents(float(line["cost"])) and cost.value == round(cost.value, 2),
              f"{trace}: cost {cost.value} for {line['cost']}")
        check(units.value == int(line["units"]), f"{trace}: units {units.value}")
        check(length.number_format == "[h]:mm:ss" and length.value == datetime.timedelta(seconds=int(line["seconds"])),
              f"{trace}: length {length.value!r}")
        check(log.value == line["log"] and where.value == int(line["line"]), f"{trace}: {log.value}:{where.value}")

    # The devices' sheet equals the json's devices; its sum row sums the
    # rows above and carries the total of the calls' cells.
    devices = book["Geräte"]
    check_header(devices, DEVICE_HEADER, len(document["devices"]))
    for row, entry in zip(devices.iter_rows(min_row=2, values_only=True), document["devices"]):
        check(row[0] == entry["device"] and row[1] == entry["device_name"] and row[2] == entry["calls"]
              and cents(row[3]) == cents(entry["cost"]) and row[4] == entry["units"]
              and row[5] == datetime.timedelta(seconds=entry["seconds"]), f"device row {row} vs {entry}")
    last = len(document["devices"]) + 2
    formulas = [cell.value for cell in devices[last]]
    check(formulas == ["Summe", None, f"=SUM(C2:C{last - 1})", f"=SUM(D2:D{last - 1})",
                       f"=SUM(E2:E{last - 1})", f"=SUM(F2:F{last - 1})"], f"sum row {formulas}")
    total = [cell.value for cell in values["Geräte"][last]]
    call_cents = sum(cents(cell.value) for (cell,) in calls.iter_rows(min_col=6, max_col=6, min_row=2))
    check(call_cents == cents(document["total"]["cost"]) == cents(total[3]),
          f"{currency}: calls add up to {call_cents}, json {document['total']['cost']}, sheet {total[3]}")
    check(sum(cents(row[3]) for row in devices.iter_rows(min_row=2, max_row=last - 1, values_only=True))
          == call_cents, "device rows add up")
    check(total[2] == len(rows) == document["total"]["calls"], f"sum of calls {total[2]}")
    check(total[5] == datetime.timedelta(seconds=document["total"]["seconds"]), f"sum of lengths {total[5]}")
    check(book.properties.created == datetime.datetime(2023, 11, 14), f"made on {book.properties.created}")
    print(f"{currency}: {len(rows)} calls, total {total[3]}")


def check_groups(program, cwd):
    for by, key_title in (("number", "Nummer"), ("month", "Monat"), ("device", "Gerät")):
        base = ["-g", by, "calls.log"]
        groups = json.loads(run(program, ["-f", "json"] + base, cwd).stdout)["groups"]
        run(program, ["-f", "xlsx", "-o", f"{by}.xlsx"] + base, cwd)
        book, values = read_xlsx(os.path.join(cwd, f"{by}.xlsx"))
        check(book.sheetnames == [f"Kosten nach {key_title}"], f"{by}: sheets {book.sheetnames}")
        sheet = book.active
        header = (key_title,) + (("Name",) if by == "device" else ()) + DEVICE_HEADER[2:]
        check_header(sheet, header, len(groups))
        offset = 1 if by == "device" else 0
        for row, group in zip(sheet.iter_rows(min_row=2, max_row=len(groups) + 1), groups):
            key = row[0]
            if by == "number":
                check(key.data_type == "s" and key.value == group["number"], f"number key {key.value!r}")
            elif by == "month":
                check(key.is_date and key.value.strftime("%Y-%m") == group["month"], f"month key {key.value!r}")
            else:
                check(key.value == group["device"] and row[1].value == group["device_name"], f"device {key.value}")
            check(row[1 + offset].value == group["calls"] and cents(row[2 + offset].value) == cents(group["cost"]),
                  f"{by}: group row {[c.value for c in row]} vs {group}")
        total = [cell.value for cell in values.active[len(groups) + 2]]
        check(total[0] == "Summe" and cents(total[2 + offset]) == sum(cents(g["cost"]) for g in groups),
              f"{by}: sum row {total}")
        print(f"group by {by}: {len(groups)} groups")


def check_refusals(program, cwd):
    target = os.path.join(cwd, "kept.xlsx")
    with open(target, "wb") as f:
        f.write(b"older report")

    # Only to a file: standard output would take binary bytes.
    result = run(program, ["-f", "xlsx", "calls.log"], cwd, expect=2)
    check(b"--format xlsx schreibt eine Datei: mit -o DATEI" in result.stderr, f"stderr {result.stderr!r}")
    check(not result.stdout, "nothing on standard output")

    # No temporary folder for the workbook: a German error, the old file stays.
    result = run(program, ["-f", "xlsx", "-o", "kept.xlsx", "calls.log"], cwd,
                 env={"TMPDIR": os.path.join(cwd, "no-such-folder")}, expect=2)
    check(result.stderr.startswith(b"kostbuch-report: kept.xlsx: keine tempor\xc3\xa4re Datei"),
          f"stderr {result.stderr!r}")
    with open(target, "rb") as f:
        check(f.read() == b"older report", "the older file was changed")
    check(not [n for n in os.listdir(cwd) if n.startswith(".")], "a temporary file was left")

    # A bad line with --strict: exit 1, the old file stays.
    with open(os.path.join(cwd, "bad.log"), "wb") as f:
        f.write(b"01.03.95 10:00:00   21 'Flur' '0612', 2 Einheiten, 0,24, Dauer 00:00:10 Gespr\x84chsende\r\n"
                b"01.03.95 10:05:00   99 'Flur' '0612', 2 Einheiten, 0,24, Dauer 00:00:10 Gespr\x84chsende\r\n")
    scratch = os.path.join(cwd, "scratch")
    os.makedirs(scratch, exist_ok=True)
    run(program, ["-f", "xlsx", "-o", "kept.xlsx", "--strict", "bad.log"], cwd, env={"TMPDIR": scratch}, expect=1)
    check(os.listdir(scratch) == [], f"left in the temporary folder: {os.listdir(scratch)}")
    with open(target, "rb") as f:
        check(f.read() == b"older report", "the older file was changed by a stopped run")

    # Made again on the same day, the file is the same to the byte; the
    # library's files in the temporary folder are gone.
    run(program, ["-f", "xlsx", "-o", "again.xlsx", "calls.log"], cwd, env={"TMPDIR": scratch})
    check(os.listdir(scratch) == [], f"left in the temporary folder: {os.listdir(scratch)}")
    run(program, ["-f", "xlsx", "-o", "kept.xlsx", "calls.log"], cwd)
    with open(target, "rb") as a, open(os.path.join(cwd, "again.xlsx"), "rb") as b:
        check(a.read() == b.read(), "two runs differ")
    print("refusals and failures leave the target as it was")


def main():
    program, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    make_log(os.path.join(work, "calls.log"))
    for currency in ("DM", "EUR"):
        check_calls(program, work, currency)
    check_groups(program, work)
    check_refusals(program, work)


if __name__ == "__main__":
    main()
