# What a user would write instead of the program: sums the call-end lines of a
# call log per device. Run with LC_ALL=C (the log is code page 850 bytes).
# Output, one line per device 21..28 that has calls, then the grand total:
#   device|name|calls|cost (DM, 2 decimals)|length (seconds)
#   total||calls|cost|length
BEGIN { marker = "Gespr\204chsende" }

substr($0, 3, 1) == "." && substr($0, 6, 1) == "." && index($0, marker) {
    dev = substr($0, 21, 2) + 0
    rest = substr($0, 25)
    q = index(rest, "'"); name[dev] = substr(rest, 1, q - 1); rest = substr(rest, q + 1)
    q = index(rest, "'"); rest = substr(rest, q + 1)   # opening ' of the number
    q = index(rest, "'"); rest = substr(rest, q + 1)   # closing ' of the number
    if (index(rest, "keine")) {
        cost = 0
        d = substr(rest, index(rest, "Dauer") + 6, 8)
    } else {
        # rest: ", 3 Einheiten, 0,36, Dauer 00:02:15 ..."
        split(rest, w, " ")
        c = w[4]; sub(/,$/, "", c); sub(/,/, ".", c)
        cost = c + 0
        d = w[6]
    }
    calls[dev]++
    sum[dev] += cost
    secs[dev] += substr(d, 1, 2) * 3600 + substr(d, 4, 2) * 60 + substr(d, 7, 2)
}

END {
    for (dev = 21; dev <= 28; dev++) {
        if (!(dev in calls)) continue
        printf "%d|%s|%d|%.2f|%d\n", dev, name[dev], calls[dev], sum[dev], secs[dev]
        tc += calls[dev]; tsum += sum[dev]; tsecs += secs[dev]
    }
    printf "total||%d|%.2f|%d\n", tc, tsum, tsecs
}
