-- Change history of personal data, kept by the server whatever writes: one row per
-- changed row with when, who (the session's role and the person bound to it), which
-- table and key, the operation and the columns changed with their values before and
-- after (only the changed columns; never a password digest). The program's roles read
-- it under the campus rule and can neither change nor remove it; old rows are removed
-- by the schema owner (scripts/db historico-limpa).

CREATE TABLE RH_HISTORICO (
    CODHISTORICO      bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    DTALTERACAO       timestamptz NOT NULL DEFAULT clock_timestamp(),
    PAPEL             varchar(63) NOT NULL,
    CODUSUARIO_AUTOR  integer,
    NUMMATRIC_AUTOR   integer,
    NOME_AUTOR        varchar(40),
    TABELA            varchar(63) NOT NULL,
    CHAVE             jsonb NOT NULL,
    CODSERVIDOR       integer,
    OPERACAO          char(1) NOT NULL CHECK (OPERACAO IN ('I', 'U', 'D')),
    ALTERACOES        jsonb NOT NULL
);
-- A servant's history, newest first; a row's history by table and key.
CREATE INDEX RH_HISTORICO_SERVIDOR ON RH_HISTORICO (CODSERVIDOR, DTALTERACAO DESC);
CREATE INDEX RH_HISTORICO_CHAVE ON RH_HISTORICO (TABELA, CHAVE, DTALTERACAO DESC);

-- Trigger arguments: the column that leads to the servant, then the key columns.
CREATE FUNCTION rh_trg_historico() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    antes jsonb := CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END;
    depois jsonb := CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END;
    linha jsonb := COALESCE(depois, antes);
    mudancas jsonb := '{}'::jsonb;
    chave jsonb := '{}'::jsonb;
    coluna text;
    i integer;
    autor record;
BEGIN
    FOR coluna IN SELECT k FROM jsonb_object_keys(linha) AS k LOOP
        -- Digests are never written down; the campus copy is the server's own bookkeeping.
        CONTINUE WHEN coluna IN ('senha', 'password', 'codunidade_acesso');
        IF TG_OP = 'UPDATE' THEN
            IF (antes -> coluna) IS DISTINCT FROM (depois -> coluna) THEN
                mudancas := mudancas || jsonb_build_object(coluna, jsonb_build_object('antes', antes -> coluna,
                                                                                       'depois', depois -> coluna));
            END IF;
        ELSIF jsonb_typeof(linha -> coluna) <> 'null' THEN
            mudancas := mudancas || jsonb_build_object(coluna, jsonb_build_object(
                CASE WHEN TG_OP = 'INSERT' THEN 'depois' ELSE 'antes' END, linha -> coluna));
        END IF;
    END LOOP;
    IF mudancas = '{}'::jsonb THEN
        RETURN NULL;
    END IF;
    FOR i IN 1 .. TG_NARGS - 1 LOOP
        chave := chave || jsonb_build_object(TG_ARGV[i], linha -> TG_ARGV[i]);
    END LOOP;
    -- Who: the role that logged in (inside this function current_user is its owner).
    SELECT u.CODUSUARIO, u.NUMMATRIC, u.NOME INTO autor
      FROM RH_PAPEIS r JOIN ZENT_USUARIOS u ON u.CODUSUARIO = r.CODUSUARIO WHERE r.PAPEL = session_user;
    INSERT INTO RH_HISTORICO (PAPEL, CODUSUARIO_AUTOR, NUMMATRIC_AUTOR, NOME_AUTOR, TABELA, CHAVE, CODSERVIDOR,
                              OPERACAO, ALTERACOES)
    VALUES (session_user, autor.CODUSUARIO, autor.NUMMATRIC, autor.NOME, upper(TG_TABLE_NAME), chave,
            (linha ->> TG_ARGV[0])::integer, left(TG_OP, 1), mudancas);
    RETURN NULL;
END $$;

DO $$
DECLARE
    t record;
    servidor text;
    chaves text;
BEGIN
    FOR t IN SELECT p.TABELA FROM RH_TABELAS_PESSOAIS p LOOP
        servidor := CASE t.TABELA
                        WHEN 'zent_servidores' THEN 'codservidor'
                        WHEN 'zent_usuarios' THEN 'codusuario'
                        ELSE (SELECT COLUNA FROM RH_TABELAS_PESSOAIS WHERE TABELA = t.TABELA) END;
        SELECT string_agg(quote_literal(a.attname), ', ' ORDER BY array_position(i.indkey, a.attnum)) INTO chaves
          FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey)
         WHERE i.indrelid = t.TABELA::regclass AND i.indisprimary;
        EXECUTE format('CREATE TRIGGER rh_historico AFTER INSERT OR UPDATE OR DELETE ON %I FOR EACH ROW '
                       'EXECUTE FUNCTION rh_trg_historico(%L, %s)', t.TABELA, servidor, chaves);
    END LOOP;
END $$;

-- Read under the campus rule (profile "A": all); written only by the trigger.
ALTER TABLE RH_HISTORICO ENABLE ROW LEVEL SECURITY;
CREATE POLICY rh_campus ON RH_HISTORICO FOR SELECT TO rhdesk_usuarios
    USING ((SELECT rh_ve_tudo(current_user)) OR CODSERVIDOR IN (
        SELECT s.CODSERVIDOR FROM ZENT_SERVIDORES s WHERE s.CODUNIDADE = (SELECT rh_campus(current_user))));

SELECT RH_APLICA_ACESSO();

-- A recorded value as the history window shows it: dates the Brazilian way, decimals
-- with a comma, texts as they were.
CREATE FUNCTION RH_HISTORICO_TEXTO(v jsonb) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN v IS NULL OR jsonb_typeof(v) = 'null' THEN NULL
        WHEN jsonb_typeof(v) = 'string' AND (v #>> '{}') ~ '^\d{4}-\d\d-\d\dT00:00:00$'
            THEN to_char((v #>> '{}')::timestamp, 'DD/MM/YYYY')
        WHEN jsonb_typeof(v) = 'string' AND (v #>> '{}') ~ '^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$'
            THEN to_char((v #>> '{}')::timestamp, 'DD/MM/YYYY HH24:MI:SS')
        WHEN jsonb_typeof(v) = 'number' THEN replace(v #>> '{}', '.', ',')
        ELSE v #>> '{}'
    END
$$;
