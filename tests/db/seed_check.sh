#!/usr/bin/env bash
# Runs the demo data generator at a small size into a clone of the migrated
# template, twice (a second run rebuilds the same data), and checks its contents.
set -euo pipefail
root=${1:?source dir}
export PGHOST=${RHDESK_TEST_PGHOST:-${PGHOST:-/tmp}} PGPORT=${RHDESK_TEST_PGPORT:-${PGPORT:-5432}}
export PGUSER=${RHDESK_TEST_PGUSER:-${PGUSER:-postgres}}
tpl=${RHDESK_TEST_TEMPLATE:-rhdesk_template}
db=t_seed_$$
psql=(psql -X -q -v ON_ERROR_STOP=1 -d "$db")
createdb -T "$tpl" "$db"
trap 'dropdb --if-exists "$db"' EXIT

seed() {
  "${psql[@]}" -v size=50 -v pwa='senha A' -v pwu=pwU123 -v pwc=pwC123 -v pwg=pwG123 -v pwd=pwD123 \
    -f "$root/db/demo/seed.sql"
}
out=$(seed)
grep -qx 'profile A: registration 900001 password senha A' <<<"$out" || { echo "missing user line: $out"; exit 1; }
grep -qx 'profile D: registration 900005 password pwD123' <<<"$out" || { echo "missing user line: $out"; exit 1; }
first=$("${psql[@]}" -At -c "SELECT md5(string_agg(CODUSUARIO || NOME || CPF, ',' ORDER BY CODUSUARIO)) FROM ZENT_USUARIOS")
seed >/dev/null
second=$("${psql[@]}" -At -c "SELECT md5(string_agg(CODUSUARIO || NOME || CPF, ',' ORDER BY CODUSUARIO)) FROM ZENT_USUARIOS")
[ "$first" = "$second" ] || { echo "a second run gave different servants"; exit 1; }

fail=0
check() { # check DESCRIPTION SQL: the SQL must return t
  local r
  r=$("${psql[@]}" -At -c "$2") || { echo "FAIL $1 (error)"; fail=1; return; }
  if [ "$r" = t ]; then echo "ok   $1"; else echo "FAIL $1 (got $r)"; fail=1; fi
}

check "50 servants plus 5 login users" \
  "SELECT count(*) = 55 FROM ZENT_VW_SERVIDORES"
check "every servant has a person row and a functional row" \
  "SELECT count(*) = 55 FROM ZENT_USUARIOS u JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = u.CODUSUARIO WHERE u.CATEGORIA = 'S'"
check "several campuses, campus 8 with the mail settings" \
  "SELECT count(*) >= 3 AND bool_or(CODUNIDADE = 8 AND EMAIL_SERVIDOR_SMTP IS NOT NULL
          AND EMAIL_TIPO_AUTENTICACAO IN ('None', 'Simple Login')) FROM ZENT_UNIDADES"
check "the rectorate's heading names the rectorate, each campus its own city" \
  "SELECT bool_and(CASE WHEN CODUNIDADE = 8 THEN NOME = 'INSTITUTO VARCENA - REITORIA'
                        ELSE NOME = 'INSTITUTO VARCENA - CAMPUS ' || CIDADE END) FROM ZENT_UNIDADES"
check "every CPF has eleven digits and valid check digits" \
  "WITH c AS (SELECT CPF FROM ZENT_USUARIOS UNION ALL SELECT CPF FROM RECH_PENSIONISTAS
              UNION ALL SELECT CPFDEPENDENTE FROM ZENT_DEPENDENTES WHERE CPFDEPENDENTE IS NOT NULL),
        d AS (SELECT CPF,
                (SELECT sum(substr(CPF, k, 1)::int * (11 - k)) FROM generate_series(1, 9) k) AS s1,
                (SELECT sum(substr(CPF, k, 1)::int * (12 - k)) FROM generate_series(1, 10) k) AS s2
              FROM c WHERE CPF ~ '^[0-9]{11}$')
   SELECT (SELECT count(*) FROM c) = (SELECT count(*) FROM d)
      AND bool_and(substr(CPF, 10, 1)::int = CASE WHEN s1 % 11 < 2 THEN 0 ELSE 11 - s1 % 11 END
               AND substr(CPF, 11, 1)::int = CASE WHEN s2 % 11 < 2 THEN 0 ELSE 11 - s2 % 11 END
               AND CPF !~ '^(.)\1{10}$')
   FROM d"
check "every PIS/PASEP has a valid check digit" \
  "WITH d AS (SELECT PISPASEP AS p,
                (SELECT sum(substr(PISPASEP, k, 1)::int * (ARRAY[3,2,9,8,7,6,5,4,3,2])[k]) FROM generate_series(1, 10) k) AS s
              FROM ZENT_SERVIDORES WHERE PISPASEP IS NOT NULL)
   SELECT count(*) = 50 AND bool_and(p ~ '^[0-9]{11}$'
          AND substr(p, 11, 1)::int = CASE WHEN 11 - s % 11 >= 10 THEN 0 ELSE 11 - s % 11 END) FROM d"
check "registration numbers are unique and have at most 7 digits" \
  "SELECT count(DISTINCT NUMMATRIC) = count(*) AND max(NUMMATRIC) <= 9999999 FROM ZENT_USUARIOS"
check "names are upper case and fit" \
  "SELECT bool_and(NOME = upper(NOME) AND length(NOME) <= 40 AND NOME ~ ' ') FROM ZENT_USUARIOS"
check "dependents, schooling, processes, leaves and pensioners exist" \
  "SELECT (SELECT count(*) FROM ZENT_DEPENDENTES) > 0 AND (SELECT count(*) FROM RECH_ESCOLARSERVIDORES) >= 50
      AND (SELECT count(*) FROM RECH_PROCESSOSSERVIDORES) > 0 AND (SELECT count(*) FROM RECH_LICENCASSERVIDORES) > 0
      AND (SELECT count(*) FROM RECH_PENSIONISTAS p JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = p.CODUSUARIO
           AND s.SITUACAO = 'B') > 0"
check "at most one running leave per servant" \
  "SELECT count(*) = 0 FROM (SELECT CODUSUARIO FROM RECH_LICENCASSERVIDORES WHERE SITUACAO = 'EM LICENÇA'
                              GROUP BY 1 HAVING count(*) > 1) x"
check "every servant has exactly one current assignment, with history for some" \
  "SELECT (SELECT count(*) FROM RECH_LOTACOES WHERE DATAFINAL IS NULL AND SITUACAO = 'A') = 50
      AND (SELECT count(DISTINCT CODSERVIDOR) FROM RECH_LOTACOES WHERE DATAFINAL IS NULL) = 50
      AND (SELECT count(*) FROM RECH_LOTACOES WHERE SITUACAO = 'I' AND DATAFINAL IS NOT NULL) > 0"
check "current assignments are in active sectors" \
  "SELECT bool_and(st.SITUACAO = 'ATIVO') FROM RECH_LOTACOES l JOIN ZENT_SETORES st USING (CODSETOR)
    WHERE l.DATAFINAL IS NULL"
check "one active head per sector at most, a servant heads one sector at most" \
  "SELECT (SELECT count(*) FROM RECH_VW_RESPONSAVEIS WHERE SITUACAO = 'ATIVO') > 0
      AND NOT EXISTS (SELECT 1 FROM RECH_RESPONSAVEIS WHERE SITUACAO = 'ATIVO' GROUP BY CODSETOR HAVING count(*) > 1)
      AND NOT EXISTS (SELECT 1 FROM RECH_RESPONSAVEIS WHERE SITUACAO = 'ATIVO' GROUP BY CODUSUARIO HAVING count(*) > 1)"
check "the organisation chart has its top and dotted levels" \
  "SELECT bool_or(NIVEL = '0.') AND bool_and(NIVEL ~ '^([0-9]+\.)+$') FROM ZENT_VW_SETORES WHERE PERTENCE = 'SIM'"
check "one reference salary in force" \
  "SELECT count(*) = 1 FROM RECH_MAIORVENCIMENTO WHERE SITUACAO = 'A'"
check "activities with payments and batches with procedures" \
  "SELECT (SELECT count(*) FROM RECH_PGTO_ATIVIDADES) > 0 AND (SELECT count(*) FROM RECH_VW_REMESSASPROCEDIMENTOS) > 0"
check "the five demo users log in with md5 passwords and their profiles" \
  "SELECT string_agg(a.PERFIL, '' ORDER BY u.NUMMATRIC) = 'AUCGD'
      AND bool_and(u.SENHA ~ '^[0-9a-f]{32}$')
      AND bool_or(u.NUMMATRIC = 900001 AND u.SENHA = md5('senha A'))
   FROM ZENT_USUARIOS u JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = u.CODUSUARIO
   JOIN ZENT_AUTAPLICACOES a ON a.CODUSUARIO = u.CODUSUARIO
   JOIN ZENT_APLICACOES b ON b.CODAPLICACAO = a.CODAPLICACAO
  WHERE UPPER(b.EXECUTAVEL) = UPPER('rhdesk.exe') AND b.VERSAO = '2'"
check "the department user heads a department with courses" \
  "SELECT count(*) > 0 FROM VORA_CURSOS c JOIN VORA_DEPARTAMENTOS d ON d.CODDEPARTAMENTO = c.CODDEPARTAMENTO
    JOIN ZENT_USUARIOS u ON u.NUMMATRIC = 900005 WHERE d.CODCHEFE = u.CODUSUARIO OR d.CODCOORDENADOR = u.CODUSUARIO"
check "new rows after the seed get fresh keys" \
  "WITH n AS (INSERT INTO ZENT_USUARIOS (CATEGORIA, NOME) VALUES ('X', 'NOVO') RETURNING CODUSUARIO)
   SELECT (SELECT CODUSUARIO FROM n) > 55"
check "the views answer over the demo data" \
  "SELECT (SELECT count(*) FROM ZENT_VW_SERVIDORES_COM_PENS) = 55 AND (SELECT count(*) FROM ZENT_VW_DEPENDENTES) > 0
      AND (SELECT count(*) FROM RECH_VW_ESCOLARSERVIDORES) > 0 AND (SELECT count(*) FROM RECH_VW_LOTACOES) >= 50
      AND (SELECT count(*) FROM RECH_VW_HISTORICOCHEFIAS) > 0"
check "pensioners are not in the servant views; instituters are" \
  "SELECT NOT EXISTS (SELECT 1 FROM ZENT_VW_SERVIDORES_COM_PENS v JOIN RECH_PENSIONISTAS p ON p.NUMMATRIC = v.NUMMATRIC
                       AND p.NOME = v.NOME)
      AND EXISTS (SELECT 1 FROM ZENT_VW_SERVIDORES_COM_PENS WHERE SITUACAO = 'B')"
check "city 5638 is the neutral place abroad, used only by foreigners and schooling abroad" \
  "SELECT (SELECT CIDADE || '/' || SIGLAESTADO FROM GER_CIDADES WHERE CODCIDADES = 5638) = 'EXTERIOR/--'
      AND (SELECT CIDADE || '/' || SIGLAESTADO FROM GER_CIDADES WHERE CODCIDADES = 5600) = 'CURITIBA/PR'
      AND NOT EXISTS (SELECT 1 FROM ZENT_USUARIOS WHERE CODCIDADES = 5638 AND (CODPAIS = 56 OR ESTADONASC <> '--'))
      AND NOT EXISTS (SELECT 1 FROM ZENT_USUARIOS WHERE CODPAIS <> 56 AND CODCIDADES IS DISTINCT FROM 5638)
      AND NOT EXISTS (SELECT 1 FROM RECH_ESCOLARSERVIDORES WHERE (CODCIDADE = 5638) <> (CODPAIS <> 56))
      AND EXISTS (SELECT 1 FROM ZENT_USUARIOS WHERE CODCIDADES = 5600)"
exit $fail
