#!/usr/bin/env bash
# Benchmark: a monthly generation of the demo municipality at several scales.
# Prints, per scale, the statements, seconds and rows of each file, the peak
# memory of the run, the data floor (SELECT COUNT(*) over every movement table
# of the year, through the same client library) and the run's ratio to it,
# what the engine alone spends on the run's own statements (SELECT COUNT(*)
# over each, nothing fetched), and the expense balance annex computed
# set-based against the per-line method on the same data.
set -euo pipefail
BUILD="$1"; shift || true
SCALES=("${@:-1 5 20}")
read -r -a SCALES <<< "${SCALES[*]}"
SIM="$BUILD/bin/velm-sim"
DIR="$BUILD/bench"
YEAR=2015
MONTH="${VELM_BENCH_MONTH:-06}"
mkdir -p "$DIR"

for n in "${SCALES[@]}"; do
  db="$DIR/scale$n.fdb"
  if [[ ! -f "$db" ]]; then
    echo "== creating the demo at scale $n"
    /usr/bin/time -f "   created in %e s" "$SIM" init-db --database "$db" --year "$YEAR" --demo --scale "$n"
  fi
  out="$DIR/out$n"; rm -rf "$out"; mkdir -p "$out"
  echo
  echo "== scale $n: monthly generation, reference $MONTH"
  set +e
  /usr/bin/time -o "$out/time.txt" -f "peak memory: %M KB   wall: %e s   cpu: %U s user, %S s system" \
    "$SIM" generate --database "$db" --municipality 057 --entity 1 --reference "$MONTH" --party PR \
      --output "$out" --work-dir "$out/work" --quiet --stats --sql "$out/statements.sql" \
      >"$out/summary.txt" 2>"$out/stats.txt"
  rc=$?
  set -e
  grep -v '^\[' "$out/stats.txt" | column -t
  cat "$out/time.txt"
  echo "exit code: $rc (0 ok, 2 generated with errors)"
  # The floor: the year's movements read once, timed right after the run
  # (same cache state), the fastest of three.
  "$SIM" bench-floor --database "$db" >"$out/floor.txt"
  sed 's/^floor /   /' "$out/floor.txt" | grep -v '^   total' | column -t
  floor=$(awk '/^floor total/ {print $3}' "$out/floor.txt")
  wall=$(sed -n 's/.*wall: \([0-9.]*\) s.*/\1/p' "$out/time.txt")
  awk -v w="$wall" -v f="$floor" 'BEGIN { printf "data floor: %.3f s   run: %.2f s   ratio: %.1fx the floor\n", f, w, (f > 0 ? w / f : 0) }'
  # The run's statements with nothing fetched: the part of the run the engine
  # spends joining and grouping (the annex's statements are timed below).
  "$SIM" bench-floor --database "$db" --statements "$out/statements.sql" --repeat 1 >"$out/statements.txt"
  echo "statements the engine spends most on (SELECT COUNT(*) over each, nothing fetched):"
  head -n 8 "$out/statements.txt" | sed 's/^statement /  /'
  stmts=$(awk '/^statements total/ {print $4}' "$out/statements.txt")
  awk -v s="$stmts" -v f="$floor" -v n="$(awk '/^statements total/ {print $3}' "$out/statements.txt")" \
    'BEGIN { printf "the run'"'"'s %d statements in the engine alone: %.2f s   %.1fx the floor\n", n, s, (f > 0 ? s / f : 0) }'
  # The per-line method sends 1 + 20 statements per allocation line: minutes
  # at large scales, so it is compared up to VELM_BENCH_PERLINE_MAX (default 5).
  if (( n <= ${VELM_BENCH_PERLINE_MAX:-5} )); then
    "$SIM" bench-annex --database "$db" --reference "$MONTH"
  else
    "$SIM" bench-annex --database "$db" --reference "$MONTH" --grouped-only
  fi
done

# Batch: the twelve months of the scale-5 demo as one plan through the
# loopback server that ./velm bench starts, one job at a time and two at a
# time; the ratio is what parallel jobs gain on this machine. Both batches
# must give the same files. VELM_BENCH_BATCH=0 leaves it out.
if [[ -n "${VELM_BENCH_SERVER:-}" && "${VELM_BENCH_BATCH:-1}" != 0 ]]; then
  db="$DIR/scale5.fdb"
  if [[ ! -f "$db" ]]; then
    echo "== creating the demo at scale 5"
    "$SIM" init-db --database "$db" --year "$YEAR" --demo --scale 5
  fi
  echo
  echo "== batch: the 12 months of the scale-5 demo through the server $VELM_BENCH_SERVER"
  declare -A wall
  for jobs in 1 2; do
    out="$DIR/batch-j$jobs"; rm -rf "$out"; mkdir -p "$out"
    printf 'database;municipality;entity;party;reference;output\n%s:%s;057;1;PR;01-12;saida\n' \
      "$VELM_BENCH_SERVER" "$db" > "$out/plan.csv"
    set +e
    /usr/bin/time -o "$out/time.txt" -f "%e" \
      "$SIM" batch "$out/plan.csv" --jobs "$jobs" --json "$out/batch.json" >"$out/summary.txt" 2>"$out/progress.txt"
    rc=$?
    set -e
    wall[$jobs]=$(tail -1 "$out/time.txt")
    printf -- '--jobs %s: wall %s s, exit code %s; %s\n' "$jobs" "${wall[$jobs]}" "$rc" "$(grep -m1 ' jobs: ' "$out/summary.txt")"
  done
  awk -v a="${wall[1]}" -v b="${wall[2]}" 'BEGIN { if (b > 0) printf "speed-up of --jobs 2: %.2f x\n", a / b }'
  if diff -rq -x .geracao.lock "$DIR/batch-j1/saida" "$DIR/batch-j2/saida" >/dev/null; then
    echo "same files: yes"
  else
    echo "same files: NO"
  fi
  echo "job seconds (--jobs 2):"
  sed -n '/^job /,/^$/p' "$DIR/batch-j2/summary.txt" | awk '{ print "  " $0 }'
fi
