#!/usr/bin/env bash
# Generates the demo municipality's submissions: the budget ("00") and one
# month, from the demo program folder, and says where the files are.
set -uo pipefail
BUILD="$1"; DEMO="$2"; YEAR="$3"
SIM="$BUILD/bin/velm-sim"
OUT="$DEMO/saida"
MONTH="${VELM_DEMO_MONTH:-03}"

run() {
  local name="$1"; shift
  echo
  echo "== $name"
  mkdir -p "$OUT/$name"
  "$SIM" generate --program-dir "$DEMO" --municipality 057 --entity 1 --party PR \
    --output "$OUT/$name" --json "$OUT/$name.json" --quiet "$@"
  local rc=$?
  case $rc in
    0) echo "-- $name: ok" ;;
    2) echo "-- $name: generated with errors (see the log rows above and $OUT/$name.json)" ;;
    *) echo "-- $name: failed (exit $rc)"; return $rc ;;
  esac
}

mkdir -p "$OUT"
run orcamento --reference 00 || exit $?
run "mensal-$MONTH" --reference "$MONTH" || exit $?
echo
echo "SIM files of the budget:   $OUT/orcamento/PAAAA/"
echo "SIM files of month $MONTH:     $OUT/mensal-$MONTH/PAAAA/"
echo "Run reports (JSON):        $OUT/*.json"
echo "Desktop module:            ./velm gui"
