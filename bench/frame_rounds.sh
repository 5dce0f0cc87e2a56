# Shared by the frame benchmarks' scripts (sourced after they define run()):
# the rounds over $programs, and the medians and ratios of the frame
# counter's reports in $RUNS/<program>_<round>/frame_count.txt.
rounds_run() {
    echo "Rounds: $ROUNDS; programs in each round: $programs"
    r=1
    while [ "$r" -le "$ROUNDS" ]; do
        for p in $programs; do run "$p" "$r"; done
        echo "  round $r done"
        r=$((r + 1))
    done
}

# program key: the median over the rounds of a key of the counter's report
median() {
    for f in "$RUNS"/"$1"_[0-9]*/frame_count.txt; do
        [ -s "$f" ] && awk -v k="$2" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' "$f"
    done | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.3f", a / b }'; }
