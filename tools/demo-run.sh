#!/usr/bin/env bash
# Generates the demo municipality's submissions from the demo program folder:
# the budget ("00"), and one month as it is sent to the court (the SIM files
# packed into the archive, the cover letter, the label and, when the month
# counts errors, the error report as PDF files), each run's files checked
# as the court will read them (--check) before they are packed; then says
# where they are.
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
    --output "$OUT/$name" --json "$OUT/$name.json" --check --quiet "$@"
  local rc=$?
  case $rc in
    0) echo "-- $name: ok" ;;
    2) echo "-- $name: generated with errors (see the log rows above and $OUT/$name.json)" ;;
    *) echo "-- $name: failed (exit $rc)"; return $rc ;;
  esac
}

mkdir -p "$OUT"
run orcamento --reference 00 || exit $?
# The month's payroll files, as the payroll system hands them over, imported
# before the month is generated and compared with the payroll liquidations.
FOLHA="$DEMO/folha/$MONTH"
echo
echo "== folha-$MONTH"
"$SIM" demo-payroll --program-dir "$DEMO" --month "$MONTH" --folder "$FOLHA" >/dev/null || exit $?
"$SIM" import-payroll --program-dir "$DEMO" --month "$MONTH" --folder "$FOLHA" || exit $?
"$SIM" compare-payroll --program-dir "$DEMO" --month "$MONTH" --municipality 057 \
  "$FOLHA/FP${YEAR}${MONTH}.CPF" || exit $?
PRINTS="$OUT/impressos-$MONTH"
rm -f "$PRINTS"/*.pdf
run "mensal-$MONTH" --reference "$MONTH" --zip --replace-zip --print-dir "$PRINTS" || exit $?

ZIP="$OUT/mensal-$MONTH/PAAAA/057${YEAR}${MONTH}P000001.zip"
line() { printf '%-30s %s\n' "$1" "$2"; }
echo
line "SIM files of the budget:" "$OUT/orcamento/PAAAA/"
line "Payroll files of month $MONTH:" "$FOLHA/ (imported before the month)"
if [[ -f "$ZIP" ]]; then
  line "SIM files of month $MONTH:" "packed into the archive below (removed from the folder)"
  line "Archive (ZIP) of month $MONTH:" "$ZIP"
else
  line "SIM files of month $MONTH:" "$OUT/mensal-$MONTH/PAAAA/ (no archive: the month counted errors)"
fi
for pdf in "$PRINTS"/*.pdf; do
  [[ -f "$pdf" ]] && line "Printed document (PDF):" "$pdf"
done
line "Run reports (JSON):" "$OUT/orcamento.json, $OUT/mensal-$MONTH.json"
line "Desktop module:" "./velm gui"
