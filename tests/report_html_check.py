#!/usr/bin/env python3
"""kostbuch-report's html page in headless Chromium: the page is rendered,
its tables and SVG charts are in the rendered document, and a screenshot
is kept in the work directory for a look. Exit 77 (skipped) only when
Chromium is not installed.

    report_html_check.py <kostbuch-report> <example log> <work directory>
"""
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


class Census(html.parser.HTMLParser):
    """Counts tables by class, SVG charts and their bars in a DOM dump."""

    def __init__(self):
        super().__init__()
        self.tables, self.charts, self.bars, self.cells = {}, 0, 0, []
        self._in_cell = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.tables[attrs.get("class")] = self.tables.get(attrs.get("class"), 0) + 1
        elif tag == "svg" and attrs.get("class") == "chart":
            self.charts += 1
        elif tag == "rect":
            self.bars += 1
        elif tag in ("td", "th"):
            self._in_cell = True
            self.cells.append("")

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self._in_cell = False

    def handle_data(self, data):
        if self._in_cell:
            self.cells[-1] += data


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name) or (f"/usr/bin/{name}" if os.path.exists(f"/usr/bin/{name}") else None)
        if path:
            return path
    return None


def render(browser, page, screenshot):
    """The rendered DOM of `page`, and a screenshot of it."""
    with tempfile.TemporaryDirectory() as profile:
        common = [browser, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking", "--disable-component-update",
                  "--disable-sync", "--user-data-dir=" + profile]
        url = "file://" + os.path.abspath(page)
        dom = subprocess.run(common + ["--dump-dom", url], capture_output=True, timeout=120)
        if dom.returncode != 0:
            sys.exit(f"chromium --dump-dom failed ({dom.returncode}): {dom.stderr[-2000:]!r}")
        shot = subprocess.run(common + ["--screenshot=" + screenshot, "--window-size=1024,1400",
                                        "--hide-scrollbars", url],
                              capture_output=True, timeout=120)
        if shot.returncode != 0 or not os.path.getsize(screenshot):
            sys.exit(f"chromium --screenshot failed ({shot.returncode}): {shot.stderr[-2000:]!r}")
    return dom.stdout.decode("utf-8")


def check(condition, message):
    if not condition:
        sys.exit("FAILED: " + message)


def main():
    program, log, work = sys.argv[1:4]
    browser = chromium()
    if browser is None:
        print("chromium is not installed: skipped")
        return SKIPPED
    os.makedirs(work, exist_ok=True)
    runs = {
        "report-page": ["-f", "html", log],
        "report-top-numbers": ["-f", "html", "-g", "number", "--top", "5", "-c", "EUR", log],
    }
    for name, args in runs.items():
        page = os.path.join(work, name + ".html")
        result = subprocess.run([program] + args + ["-o", page], capture_output=True, timeout=60)
        check(result.returncode == 0, f"{args}: exit {result.returncode} {result.stderr!r}")
        source = open(page, encoding="utf-8").read()
        for outside in ("<script", "http://", "https://", "@import", "url("):
            allowed = outside == "http://" and source.count(outside) == source.count(
                "http://www.w3.org/2000/svg")
            check(allowed or outside not in source, f"{name}: page refers outside: {outside}")
        screenshot = os.path.join(work, name + ".png")
        census = Census()
        census.feed(render(browser, page, screenshot))
        # A page of calls charts months and devices; a table of groups has
        # one chart, of its own rows.
        charts = 2 if name == "report-page" else 1
        check(census.charts == charts, f"{name}: {census.charts} charts")
        check(census.bars >= 2, f"{name}: {census.bars} bars")
        if name == "report-page":
            check(census.tables.get("calls", 0) >= 2, f"{name}: tables {census.tables}")
            check(census.tables.get("summary") == 1, f"{name}: tables {census.tables}")
            check("Büro Chef" in " ".join(census.cells), f"{name}: umlauts in the cells")
            check("11.88" in census.cells, f"{name}: the grand total")
        else:
            check(census.tables.get("groups") == 1, f"{name}: tables {census.tables}")
            numbers = [c for c in census.cells if c.isdigit() and len(c) > 6]
            check(len(numbers) == 5, f"{name}: five numbers {numbers}")
            check(census.bars == 5, f"{name}: a bar for each of the five rows, {census.bars}")
        print(f"{name}: tables {census.tables}, {census.charts} charts, {census.bars} bars, "
              f"screenshot {screenshot}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
