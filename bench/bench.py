#!/usr/bin/env python3
"""Times kostbuch against `wc -l` and an awk script on one generated log.

Called by bench/run.sh, which builds the program and generates the log.
Runs the commands alternating (the order rotates every round), takes the
median wall time of each and prints the ratios kostbuch/wc and awk/kostbuch,
the instruction counts of kostbuch and `wc -l` under valgrind's callgrind
(the figure that machine noise does not move), the program's peak resident
memory, the check of the statement against the reference checksum and a
cross-check of the statement's summary against the awk sums. With
--report, kostbuch-report's csv and group-by runs are timed beside them,
with their ratio to kostbuch and their peak memory. Exit code: 0, or 1 when the program failed, its
statement differs from the reference or disagrees with the awk sums. Missed
timing targets do not change the exit code: this is a benchmark, not a test.
"""

import argparse
import hashlib
import os
import re
import statistics
import shutil
import subprocess
import sys
import time

TARGET_WC_RATIO = 1.2      # kostbuch at most 1.2x the time of wc -l
TARGET_AWK_RATIO = 10.0    # awk at least 10x the time of kostbuch
TARGET_RSS_MIB = 16.0      # peak resident memory of kostbuch (and the report)
TARGET_REPORT_RATIO = 1.5  # kostbuch-report at most 1.5x the time of kostbuch
TARGET_INSTRUCTIONS = 70e6  # callgrind's count for the whole kostbuch run
TARGET_PLAIN_LINE = 50     # instructions per plain line, kostbuch
TARGET_CALL_LINE = 300     # instructions per call line, kostbuch, statement line included
TARGET_REPORT_INSTRUCTIONS = 1.2  # kostbuch-report's count against kostbuch's
TARGET_REPORT_CALL_LINE = 500  # instructions per call line, kostbuch-report
TARGET_CPU_WC_RATIO = 2.0  # kostbuch's CPU time (statement on a tmpfs) against wc -l's
TARGET_FOLDER_RATIO = 1.3  # kostbuch's CPU time in a folder of 10,000 files


def sha256_of(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def find_statement(build_dir):
    """The default statement beside the program, whatever its letter case."""
    for entry in os.listdir(build_dir):
        if entry.upper() == "KOSTBUCH.TXT":
            return os.path.join(build_dir, entry)
    return None


class Run:
    def __init__(self, wall, cpu, returncode, stdout):
        self.wall, self.cpu, self.returncode, self.stdout = wall, cpu, returncode, stdout


def run_timed(cmd, env, stdout=subprocess.DEVNULL, before=None):
    """Wall time (perf_counter around start and reaping) and CPU time (user +
    system, from wait4) of one run; stdin empty, stderr passed through."""
    if before is not None:
        before()
    out_file = None
    if stdout is subprocess.PIPE:
        import tempfile
        out_file = tempfile.TemporaryFile()
        stdout = out_file
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=stdout, env=env)
    _, status, ru = os.wait4(p.pid, 0)
    t1 = time.perf_counter()
    p.returncode = os.waitstatus_to_exitcode(status)
    data = None
    if out_file is not None:
        out_file.seek(0)
        data = out_file.read()
        out_file.close()
    return Run(t1 - t0, ru.ru_utime + ru.ru_stime, p.returncode, data)


def peak_rss_mib(cmd, env):
    """Peak resident memory of one run, from /usr/bin/time -v, or None."""
    try:
        tv = subprocess.run(["/usr/bin/time", "-v"] + cmd, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    except OSError:
        return None
    m = re.search(rb"Maximum resident set size \(kbytes\): (\d+)", tv.stderr)
    return int(m.group(1)) / 1024.0 if m else None


def callgrind_instructions(cmd, env):
    """Instructions of one whole run under callgrind, or None without valgrind."""
    import shutil
    import tempfile
    if shutil.which("valgrind") is None:
        return None
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        p = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + cmd,
                           env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE)
        m = re.search(rb"Collected : (\d+)", p.stderr)
        return int(m.group(1)) if m else None


CALL_MARK = "Gesprächsende".encode("cp850")


def derived_logs(log, out_dir):
    """Two logs beside the bench log that differ from it in one thing only:
    every plain line written twice (plain lines doubled, the calls the same),
    and every second call line left out (half the calls, the plain lines the
    same; more calls would not fit kostbuch's store). Made again when the
    bench log changed."""
    stamp = "%d %d" % (os.path.getsize(log), os.stat(log).st_mtime_ns)
    paths = {"plain": os.path.join(out_dir, "PLAIN2", "TELEMAT.LOG"),
             "calls": os.path.join(out_dir, "HALFCALLS", "TELEMAT.LOG")}
    stamp_file = os.path.join(out_dir, "derived.stamp")
    if all(os.path.exists(p) for p in paths.values()) and os.path.exists(stamp_file) \
            and open(stamp_file).read() == stamp:
        return paths
    with open(log, "rb") as f:
        lines = f.read().split(b"\r\n")
    tail = lines.pop()  # the empty piece behind the last CR LF
    plain, calls, seen = [], [], 0
    for line in lines:
        if CALL_MARK in line:
            plain.append(line)
            seen += 1
            if seen % 2 == 1:
                calls.append(line)
        else:
            plain += [line, line]
            calls.append(line)
    for key, content in (("plain", plain), ("calls", calls)):
        os.makedirs(os.path.dirname(paths[key]), exist_ok=True)
        with open(paths[key], "wb") as f:
            f.write(b"\r\n".join(content + [tail]))
    with open(stamp_file, "w") as f:
        f.write(stamp)
    return paths


REPORT_FORMATS = ["text", "csv", "json", "jsonl"]


def per_line_instructions(kostbuch, report, log, env):
    """Instructions (callgrind) of kostbuch and of kostbuch-report's text,
    csv, json and jsonl runs on the bench log and on the two logs derived
    from it: {program: (whole run, per plain line, per call line)}. A
    program's cost per line is the difference between two logs that differ
    only in that kind of line, divided by the difference in their number."""
    derived = derived_logs(log, os.path.dirname(log))

    def counts(path):
        with open(path, "rb") as f:
            data = f.read()
        calls = data.count(CALL_MARK)
        return data.count(b"\n") - calls, calls

    lines = {"base": counts(log), "plain": counts(derived["plain"]),
             "calls": counts(derived["calls"])}
    logs = {"base": log, "plain": derived["plain"], "calls": derived["calls"]}
    programs = {"kostbuch": lambda path, out: [kostbuch, "/I" + path, "/O" + out]}
    if report:
        for fmt in REPORT_FORMATS:
            programs["report " + fmt] = (
                lambda path, out, fmt=fmt: [report, "--format", fmt, "-o", out, path])
    result = {}
    # Beside the program, in capitals as kostbuch writes its paths: the
    # lookup of the statement's folder costs what it costs in the other runs.
    out_dir = os.path.join(os.path.dirname(kostbuch), "INSTRUCTIONS")
    os.makedirs(out_dir, exist_ok=True)
    for name, command in programs.items():
        got = {}
        for key, path in logs.items():
            out = os.path.join(out_dir, "OUT.TXT")
            if os.path.exists(out):
                os.remove(out)
            got[key] = callgrind_instructions(command(path, out), env)
        if None in got.values():
            return {}
        plain = (got["plain"] - got["base"]) / (lines["plain"][0] - lines["base"][0])
        call = (got["base"] - got["calls"]) / (lines["base"][1] - lines["calls"][1])
        result[name] = (got["base"], plain, call)
    shutil.rmtree(out_dir, ignore_errors=True)
    return result


def folder_lookup_cpu(kostbuch, names_dir, gen_log, runs, env):
    """Median CPU time (user + sys) of kostbuch run by its default paths in a
    folder of 10,000 other files and in a folder of none, alternating. Both
    folders are named in capitals, which kostbuch writes its default paths
    in, so that the lookup by name meets the folder as written; the log is a
    small one, so that the lookup is what differs."""
    folders = {}
    for name, others in (("SMALL", 0), ("BIG", 10000)):
        folder = os.path.join(names_dir, name)
        os.makedirs(folder, exist_ok=True)
        present = set(os.listdir(folder))
        for i in range(others):
            other = "file%05d.dat" % i
            if other not in present:
                open(os.path.join(folder, other), "wb").close()
        log = os.path.join(folder, "TELEMAT.LOG")
        if not os.path.exists(log):
            subprocess.run([sys.executable, gen_log, log, "--calls", "20", "--lines", "300"],
                           check=True)
        link = os.path.join(folder, "kostbuch")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(kostbuch, link)
        folders[name] = [link]
    cpu = {n: [] for n in folders}
    for n in folders:  # warm-up
        run_timed(folders[n], env)
    for r in range(runs):
        order = list(folders) if r % 2 == 0 else list(reversed(list(folders)))
        for n in order:
            p = run_timed(folders[n], env)
            if p.returncode != 0:
                return None
            cpu[n].append(p.cpu)
    return {n: statistics.median(cpu[n]) for n in cpu}


def parse_summary(statement_bytes):
    """Device lines and grand total of the statement's overall summary:
    {device or 'total': (calls, cost text, length in seconds)}."""
    lines = statement_bytes.split(b"\r\n")
    title = "Gesamtübersicht".encode("cp850")
    try:
        start = next(i for i, l in enumerate(lines) if l.strip() == title)
    except StopIteration:
        return None
    result = {}
    for l in lines[start + 1:]:
        words = l.split()
        if len(words) < 4:
            continue
        if words[0].isdigit() or words[0] == b"Summe:":
            key = "total" if words[0] == b"Summe:" else int(words[0])
            try:
                h, m, s = (int(x) for x in words[-1].split(b":"))
            except ValueError:
                continue
            result[key] = (int(words[-3]), words[-2].decode("ascii"),
                           h * 3600 + m * 60 + s)
    return result


def parse_awk(out_bytes):
    result = {}
    for l in out_bytes.splitlines():
        dev, _name, calls, cost, secs = l.split(b"|")
        key = "total" if dev == b"total" else int(dev)
        result[key] = (int(calls), cost.decode("ascii"), int(secs))
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kostbuch", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--awk-script", required=True)
    ap.add_argument("--expected-statement", required=True,
                    help="file with the reference sha256 of the statement")
    ap.add_argument("--expected-log", required=True,
                    help="file with the reference sha256 of the generated log")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--report", help="kostbuch-report to time beside kostbuch")
    ap.add_argument("--no-callgrind", action="store_true",
                    help="leave out the instruction counts")
    ap.add_argument("--names-dir",
                    help="folder for the name-lookup figure (kostbuch in a folder of 10,000 files)")
    ap.add_argument("--names-runs", type=int, default=101)
    ap.add_argument("--record", action="store_true",
                    help="write the statement's sha256 as the new reference")
    args = ap.parse_args()

    env = dict(os.environ, LC_ALL="C")
    kostbuch = os.path.abspath(args.kostbuch)
    log = os.path.abspath(args.log)
    build_dir = os.path.dirname(kostbuch)
    cmds = {
        "kostbuch": [kostbuch, "/I" + log],
        "wc": ["wc", "-l", log],
        "awk": ["awk", "-f", args.awk_script, log],
    }
    names = ["kostbuch", "wc", "awk"]
    # kostbuch with its statement on a tmpfs, where the flush costs nothing:
    # the folder named in capitals as kostbuch writes the path.
    befores = {}
    shm = "/dev/shm/KOSTBUCH-BENCH-%d" % os.getpid()
    if os.path.isdir("/dev/shm"):
        os.makedirs(shm, exist_ok=True)
        shm_statement = os.path.join(shm, "KOSTBUCH.TXT")
        cmds["kostbuch tmpfs"] = [kostbuch, "/I" + log, "/O" + shm_statement]
        befores["kostbuch tmpfs"] = lambda: os.path.exists(shm_statement) and os.remove(shm_statement)
        names.append("kostbuch tmpfs")
    report_names = []
    if args.report:
        report = os.path.abspath(args.report)
        cmds["report csv"] = [report, "--format", "csv", log]
        cmds["report grp"] = [report, "--group-by", "number", log]
        report_names = ["report csv", "report grp"]
        names += report_names
    failed = False

    size = os.path.getsize(log)
    with open(log, "rb") as f:  # warms the page cache as well
        data = f.read()
    n_lines = data.count(b"\n")
    n_calls = data.count("Gesprächsende".encode("cp850"))
    del data
    print("log: %s, %.1f MB, %d lines, %d call-end lines" % (log, size / 1e6, n_lines, n_calls))

    log_ok = True
    if os.path.exists(args.expected_log):
        want = open(args.expected_log).read().split()[0]
        log_ok = sha256_of(log) == want
        if not log_ok:
            print("WARNING: the generated log differs from the reference log "
                  "(%s); the statement check below is not meaningful" % args.expected_log)

    # One run to check the program and its statement.
    for f in os.listdir(build_dir):
        if f.upper() == "KOSTBUCH.TXT":
            os.remove(os.path.join(build_dir, f))
    p = run_timed(cmds["kostbuch"], env)
    statement = find_statement(build_dir)
    if p.returncode != 0 or statement is None:
        print("kostbuch FAILED: exit code %d, statement %s" % (
            p.returncode, statement or "missing"))
        return 1
    st_bytes = open(statement, "rb").read()
    st_sha = hashlib.sha256(st_bytes).hexdigest()

    # Cross-check: the statement's summary against the awk sums.
    pa = run_timed(cmds["awk"], env, stdout=subprocess.PIPE)
    awk_sums = parse_awk(pa.stdout)
    summary = parse_summary(st_bytes)
    if summary == awk_sums:
        print("cross-check: statement summary equals the awk sums "
              "(%d calls, %s DM, %d s)" % awk_sums["total"])
    else:
        failed = True
        print("cross-check: statement summary DIFFERS from the awk sums")
        for key in sorted(set(summary or {}) | set(awk_sums), key=str):
            print("  %-6s statement %s  awk %s" % (
                key, (summary or {}).get(key), awk_sums.get(key)))

    for n in report_names:  # the report must run before it is timed
        p = run_timed(cmds[n], env)
        if p.returncode != 0:
            print("%s failed with exit code %d" % (n, p.returncode))
            return 1

    # Timing: alternating, the order rotating every round.
    times = {n: [] for n in names}
    cpu = {n: [] for n in names}
    for n in names:  # one untimed warm-up each
        run_timed(cmds[n], env, before=befores.get(n))
    for r in range(args.runs):
        order = names[r % len(names):] + names[:r % len(names)]
        for n in order:
            p = run_timed(cmds[n], env, before=befores.get(n))
            if p.returncode != 0:
                print("%s failed with exit code %d" % (n, p.returncode))
                return 1
            times[n].append(p.wall)
            cpu[n].append(p.cpu)
    med = {n: statistics.median(times[n]) for n in names}
    med_cpu = {n: statistics.median(cpu[n]) for n in names}

    # The statement of the last timed run must be the same as the first one's.
    if sha256_of(find_statement(build_dir)) != st_sha:
        failed = True
        print("statement of the timed runs differs from the first run's")

    # Peak resident memory.
    rss_mib = peak_rss_mib(cmds["kostbuch"], env)
    report_rss = {n: peak_rss_mib(cmds[n], env) for n in report_names}
    if os.path.isdir(shm):
        shutil.rmtree(shm, ignore_errors=True)

    # Instructions, which noise does not move.
    instructions = {}
    per_line = {}
    if not args.no_callgrind:
        for n in ["kostbuch", "wc"]:
            instructions[n] = callgrind_instructions(cmds[n], env)
        per_line = per_line_instructions(kostbuch, args.report and os.path.abspath(args.report),
                                         log, env)

    # The name lookup in a large folder against a small one.
    lookup = None
    if args.names_dir:
        lookup = folder_lookup_cpu(kostbuch, args.names_dir,
                                   os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                "gen_log.py"),
                                   args.names_runs, env)

    # Statement against the reference.
    if args.record:
        with open(args.expected_statement, "w") as f:
            f.write("%s  KOSTBUCH.TXT\n" % st_sha)
        verdict = "RECORDED as the new reference"
    elif not os.path.exists(args.expected_statement):
        verdict = "NO REFERENCE (run with --record to write %s)" % args.expected_statement
    else:
        want = open(args.expected_statement).read().split()[0]
        verdict = "OK" if want == st_sha else "DIFFERENT"
        if want != st_sha:
            failed = True

    r_wc = med["kostbuch"] / med["wc"]
    r_awk = med["awk"] / med["kostbuch"]

    def mark(ok):
        return "met" if ok else "MISSED"

    print()
    print("median over %d alternating runs: wall time (min .. max), CPU time (user + sys)"
          % args.runs)
    for n in names:
        print("  %-15s %8.1f ms   (%.1f .. %.1f)   CPU %7.1f ms" % (
            n, med[n] * 1e3, min(times[n]) * 1e3, max(times[n]) * 1e3,
            med_cpu[n] * 1e3))
    print("  (CPU-time ratios, for comparison on a busy machine: kostbuch/wc %.2f, "
          "awk/kostbuch %.2f)" % (
              med_cpu["kostbuch"] / max(med_cpu["wc"], 1e-4),
              med_cpu["awk"] / max(med_cpu["kostbuch"], 1e-4)))
    try:
        print("  load average at the end: %.2f %.2f %.2f on %d CPUs" % (
            os.getloadavg() + (os.cpu_count(),)))
    except OSError:
        pass
    print()
    print("kostbuch / wc -l : %5.2f   (target <= %.1f: %s)" % (
        r_wc, TARGET_WC_RATIO, mark(r_wc <= TARGET_WC_RATIO)))
    print("awk / kostbuch   : %5.2f   (target >= %.0f: %s)" % (
        r_awk, TARGET_AWK_RATIO, mark(r_awk >= TARGET_AWK_RATIO)))
    if "kostbuch tmpfs" in med_cpu:
        r_cpu = med_cpu["kostbuch tmpfs"] / max(med_cpu["wc"], 1e-4)
        print("CPU kostbuch/wc  : %5.2f   with the statement on a tmpfs (%.1f ms against %.1f ms, "
              "user + sys; target <= %.1f: %s)" % (
                  r_cpu, med_cpu["kostbuch tmpfs"] * 1e3, med_cpu["wc"] * 1e3,
                  TARGET_CPU_WC_RATIO, mark(r_cpu <= TARGET_CPU_WC_RATIO)))
        print("durable flush    : %5.1f ms wall, %.1f ms CPU (kostbuch with the statement on "
              "the disk minus on a tmpfs)" % (
                  (med["kostbuch"] - med["kostbuch tmpfs"]) * 1e3,
                  (med_cpu["kostbuch"] - med_cpu["kostbuch tmpfs"]) * 1e3))
    if rss_mib is None:
        print("peak RSS kostbuch:   n/a   (/usr/bin/time -v gave no figure)")
    else:
        print("peak RSS kostbuch: %5.1f MiB (target <= %.0f MiB: %s)" % (
            rss_mib, TARGET_RSS_MIB, mark(rss_mib <= TARGET_RSS_MIB)))
    if instructions.get("kostbuch") is None:
        print("instructions     :   n/a   (valgrind missing or --no-callgrind)")
    else:
        print("instructions (callgrind), whole run on the bench log and per line from two logs\n"
              "that differ only in their number of plain lines or of call lines:")
        print("  %-14s %10s %12s %12s %12s" % ("", "whole run", "plain line", "call line",
                                               "x kostbuch"))
        print("  %-14s %8.1f M" % ("wc -l", instructions["wc"] / 1e6)
              if instructions.get("wc") else "  wc -l: n/a")
        base = instructions["kostbuch"]
        for name, (whole, plain, call) in per_line.items():
            print("  %-14s %8.1f M %12.1f %12.1f %12.2f" % (
                name, whole / 1e6, plain, call, whole / base))
        print("  targets: kostbuch <= %.0f M (%s), <= %d per plain line, <= %d per call line "
              "(statement line included); kostbuch-report <= %.1f x kostbuch, <= %d per call line"
              % (TARGET_INSTRUCTIONS / 1e6, mark(base <= TARGET_INSTRUCTIONS), TARGET_PLAIN_LINE,
                 TARGET_CALL_LINE, TARGET_REPORT_INSTRUCTIONS, TARGET_REPORT_CALL_LINE))
        missed = []
        for name, (whole, plain, call) in per_line.items():
            if name == "kostbuch":
                if plain > TARGET_PLAIN_LINE:
                    missed.append("kostbuch per plain line")
                if call > TARGET_CALL_LINE:
                    missed.append("kostbuch per call line")
            else:
                if whole > TARGET_REPORT_INSTRUCTIONS * base:
                    missed.append(name + " whole run")
                if call > TARGET_REPORT_CALL_LINE:
                    missed.append(name + " per call line")
        print("  per-line targets: %s" % ("all met" if not missed else
                                          "MISSED: " + ", ".join(missed)))
    if not args.report:
        print("kostbuch-report  :   n/a   (no kostbuch-report target in the CMake project yet)")
    for n in report_names:
        ratio = med[n] / med["kostbuch"]
        rss = report_rss[n]
        print("%s: %5.2f x kostbuch (target <= %.1f: %s), peak RSS %s" % (
            "kostbuch-" + n.replace("grp", "--group-by number").replace("csv", "--format csv"),
            ratio, TARGET_REPORT_RATIO, mark(ratio <= TARGET_REPORT_RATIO),
            "n/a" if rss is None else "%.1f MiB (target <= %.0f MiB: %s)" % (
                rss, TARGET_RSS_MIB, mark(rss <= TARGET_RSS_MIB))))
    if lookup is not None:
        r_big = lookup["BIG"] / max(lookup["SMALL"], 1e-6)
        print("name lookup      : kostbuch in a folder of 10,000 files %.2f ms CPU, in a small one "
              "%.2f ms: %.2f x (medians of %d runs; target <= %.1f: %s)" % (
                  lookup["BIG"] * 1e3, lookup["SMALL"] * 1e3, r_big, args.names_runs,
                  TARGET_FOLDER_RATIO, mark(r_big <= TARGET_FOLDER_RATIO)))
    print("statement sha256 : %s  %s%s" % (
        st_sha, verdict, "" if log_ok else " (log differs from reference)"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
