#!/usr/bin/env bash
# A whole demo run (scripts/run, password change, login, end of use) against a cluster
# that logs every statement with the parameter logging the README asks of the server's
# administrator: no password, no digest and no role password reaches the log. Then
# scripts/run a second time: a key the user added to the settings is kept, the demo
# logins still work and the cluster keeps its data durably.
#   log_check.sh SOURCE_DIR DEMO_RUN_PROGRAM
set -euo pipefail
src=$1 demo=$2
cd "$src"
data=$(mktemp -d /tmp/rhdesk-logcheck-XXXXXX)
chmod 0755 "$data"
port=$(( 20000 + RANDOM % 20000 ))
cleanup() { scripts/pg stop "$data/pg"; rm -rf "$data"; }
trap cleanup EXIT
scripts/pg start "$data/pg" "$port" >/dev/null
printf "log_statement = 'all'\nlog_parameter_max_length = 0\n" >>"$data/pg/data/postgresql.conf"
scripts/pg stop "$data/pg"
out=$(RHDESK_DATA_DIR="$data" RHDESK_PGPORT="$port" RHDESK_RUN_PREPARE_ONLY=1 RHDESK_RUN_NO_BUILD=1 \
      RHDESK_SEED_SIZE=40 scripts/run 2>&1)
pw=$(sed -n 's/^profile U: registration 900002 password //p' <<<"$out")
[ -n "$pw" ] || { echo "no demo password shown: $out" >&2; exit 1; }
nova="Nova-$RANDOM$RANDOM"
PGPASSFILE="$data/pgpass" QT_QPA_PLATFORM=offscreen "$demo" "$data/rhdesk.ini" 900002 "$pw" "$nova"

log="$data/pg/server.log"
grep -q "rh_verifica_usuario" "$log" || { echo "the server logged no statement" >&2; exit 1; }
segredos=("$nova")
while read -r s; do segredos+=("$s"); done < <(sed -n 's/^profile .* password //p' <<<"$out")
while IFS=: read -r _ _ _ _ s; do segredos+=("$s"); done <"$data/pgpass"
falhas=0
for s in "${segredos[@]}"; do
  d=$(printf '%s' "$s" | md5sum | cut -c1-32)
  for v in "$s" "$d"; do
    if grep -qF -- "$v" "$log"; then echo "found in the server log: a secret (${#v} characters)" >&2; falhas=1; fi
  done
done

# The second start keeps the user's settings and the cluster's durability.
printf 'CHAVE_DO_USUARIO=valor, com ; vírgula\n' >>"$data/rhdesk.ini"
RHDESK_DATA_DIR="$data" RHDESK_PGPORT="$port" RHDESK_RUN_PREPARE_ONLY=1 RHDESK_RUN_NO_BUILD=1 scripts/run >/dev/null 2>&1
grep -qxF 'CHAVE_DO_USUARIO=valor, com ; vírgula' "$data/rhdesk.ini" || { echo "scripts/run lost a key the user added" >&2; falhas=1; }
grep -qxF 'DB_USER=rh{MATRICULA}' "$data/rhdesk.ini" || { echo "the demo's DB_USER changed" >&2; falhas=1; }
for g in fsync synchronous_commit full_page_writes; do
  v=$(psql -X -At -h "$data/pg" -p "$port" -U postgres -d rhdesk -c "SHOW $g")
  [ "$v" = on ] || { echo "the demo cluster runs with $g = $v" >&2; falhas=1; }
done
PGPASSFILE="$data/pgpass" QT_QPA_PLATFORM=offscreen "$demo" "$data/rhdesk.ini" 900002 "$nova" "Outra-$RANDOM$RANDOM" >/dev/null \
  || { echo "the demo login failed after the second start" >&2; falhas=1; }
exit $falhas
