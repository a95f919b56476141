#!/usr/bin/env bash
# The history migration over rows that break its rules: it stops, lists them and changes
# nothing; once they are corrected it applies.
set -euo pipefail
root=${1:?source dir}
export PGHOST=${RHDESK_TEST_PGHOST:-${PGHOST:-/tmp}} PGPORT=${RHDESK_TEST_PGPORT:-${PGPORT:-5432}}
export PGUSER=${RHDESK_TEST_PGUSER:-${PGUSER:-postgres}}
db=t_migracao_$$
psql=(psql -X -q -v ON_ERROR_STOP=1 -d "$db")
createdb -T template0 -E UTF8 "$db"
trap 'dropdb --if-exists "$db"' EXIT
for f in "$root"/db/migrations/*.sql; do
  [[ $(basename "$f") < 0017 ]] || continue
  "${psql[@]}" -1 -f "$f" >/dev/null
done
"${psql[@]}" <<'SQL'
INSERT INTO ZENT_USUARIOS (CODUSUARIO, CATEGORIA, NOME) VALUES (1, 'S', 'ANA'), (2, 'S', 'BIA');
INSERT INTO RECH_LOTACOES (CODLOTACAO, CODSERVIDOR, CODSETOR, DATAINICIO, DATAFINAL, SITUACAO) VALUES
  (10, 1, 1, '2015-01-01', '2014-01-01', 'I'),
  (11, 1, 1, '2016-01-01', NULL, 'I'),
  (12, 2, 1, '2015-01-01', '2020-01-01', 'I'),
  (13, 2, 2, '2019-01-01', NULL, 'A');
INSERT INTO RECH_RESPONSAVEIS (CODRESPONSAVEL, CODSETOR, CODUSUARIO, DATAINCLUSAO, DATAEXCLUSAO, SITUACAO) VALUES
  (20, 1, 1, '2018-01-01', NULL, 'DESLIGADO');
SQL
before=$("${psql[@]}" -At -c "SELECT md5(string_agg(l::text, ',' ORDER BY CODLOTACAO)) FROM RECH_LOTACOES l")
if out=$("${psql[@]}" -1 -f "$root/db/migrations/0017_historico_lotacoes.sql" 2>&1); then
  echo "FAIL the migration ran over rows that break its rules"; exit 1
fi
fail=0
for want in "nada foi alterado" "saída antes do início (CODLOTACAO 10)" "situação não corresponde" "CODLOTACAO 11" \
            "sobrepostas do mesmo servidor (CODLOTACAO 12/13)" "DESLIGADO sem data de saída (CODRESPONSAVEL 20)"; do
  grep -qF "$want" <<<"$out" && echo "ok   lists: $want" || { echo "FAIL missing: $want"; fail=1; }
done
after=$("${psql[@]}" -At -c "SELECT md5(string_agg(l::text, ',' ORDER BY CODLOTACAO)) FROM RECH_LOTACOES l")
[ "$before" = "$after" ] && echo "ok   nothing changed" || { echo "FAIL rows changed"; fail=1; }
"${psql[@]}" <<'SQL'
UPDATE RECH_LOTACOES SET DATAFINAL = '2016-01-01' WHERE CODLOTACAO = 10;
UPDATE RECH_LOTACOES SET DATAFINAL = '2017-01-01' WHERE CODLOTACAO = 11;
UPDATE RECH_LOTACOES SET DATAFINAL = '2019-01-01' WHERE CODLOTACAO = 12;
UPDATE RECH_RESPONSAVEIS SET DATAEXCLUSAO = '2019-01-01' WHERE CODRESPONSAVEL = 20;
SQL
"${psql[@]}" -1 -f "$root/db/migrations/0017_historico_lotacoes.sql" >/dev/null && echo "ok   applies once corrected" \
  || { echo "FAIL still refused after the corrections"; fail=1; }
exit $fail
