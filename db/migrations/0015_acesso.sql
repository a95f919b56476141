-- The database is the gate. Each person who uses the program connects as a login
-- role of their own, member of the group rhdesk_usuarios and bound here to one
-- registration. What the role may read and write is decided by the server from the
-- access tables, exactly as the login computes it: the profile of the person's
-- authorisation for this program and the campus of their functional row.
--   profile "A"            reads and writes every campus
--   profiles "U", "G", "D" read and write only the people of their own campus
--   profile "C"            reads its campus, writes nothing (the usage audit aside)
--   any other role         sees no servant and writes nothing
-- No program role can read a password digest: the user check and the password
-- change are functions that run as the schema owner.
-- Applied by the database owner; creating the group role needs CREATEROLE, not a
-- superuser.

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'rhdesk_usuarios') THEN
        CREATE ROLE rhdesk_usuarios NOLOGIN;
    END IF;
END $$;

-- Which database role is which person. Written by the administrator
-- (scripts/db acesso); the program's roles cannot read or change it.
CREATE TABLE RH_PAPEIS (
    PAPEL       varchar(63) PRIMARY KEY,
    CODUSUARIO  integer NOT NULL REFERENCES ZENT_USUARIOS (CODUSUARIO) ON DELETE CASCADE,
    DTVINCULO   timestamp(0) NOT NULL DEFAULT LOCALTIMESTAMP(0)
);
CREATE INDEX RH_PAPEIS_USUARIO ON RH_PAPEIS (CODUSUARIO);

-- The executable name under which this program's authorisations are kept in
-- ZENT_APLICACOES (the login looks its own file name up; the server needs one
-- fixed name). One row.
CREATE TABLE RH_PROGRAMA (
    UNICO       boolean PRIMARY KEY DEFAULT true CHECK (UNICO),
    EXECUTAVEL  varchar(100) NOT NULL
);
INSERT INTO RH_PROGRAMA (EXECUTAVEL) VALUES ('RHDESK.EXE');

-- Tables holding a servant's or pensioner's personal data and the column that
-- leads to the servant whose campus decides who sees the row. ZENT_SERVIDORES
-- carries the campus itself; ZENT_USUARIOS carries a copy kept by the server.
CREATE TABLE RH_TABELAS_PESSOAIS (
    TABELA  varchar(63) PRIMARY KEY,
    COLUNA  varchar(63) NOT NULL
);
INSERT INTO RH_TABELAS_PESSOAIS (TABELA, COLUNA) VALUES
    ('zent_servidores', 'codunidade'),
    ('zent_usuarios', 'codunidade_acesso'),
    ('zent_dependentes', 'codservidor'),
    ('rech_escolarservidores', 'codservidor'),
    ('rech_processosservidores', 'codservidor'),
    ('rech_licencasservidores', 'codusuario'),
    ('accs_viascarteira', 'codusuario'),
    ('rech_pensionistas', 'codusuario'),
    ('rech_lotacoes', 'codservidor'),
    ('rech_responsaveis', 'codusuario'),
    ('rech_pgto_atividades', 'codservidor'),
    ('rech_remessasservidores', 'codusuario'),
    ('rech_remessasprocedimentos', 'codusuario');

-- The person's campus, copied from the functional row so that the person row can
-- be filtered on a column of its own (indexed, no look-up per row). NULL: a person
-- without a functional row yet (a servant being registered); -1: a servant
-- without a campus, whom only profile "A" sees.
ALTER TABLE ZENT_USUARIOS ADD COLUMN CODUNIDADE_ACESSO integer;
UPDATE ZENT_USUARIOS u SET CODUNIDADE_ACESSO = COALESCE(s.CODUNIDADE, -1)
  FROM ZENT_SERVIDORES s WHERE s.CODSERVIDOR = u.CODUSUARIO;
CREATE INDEX ZENT_USUARIOS_UNIDADE_ACESSO ON ZENT_USUARIOS (CODUNIDADE_ACESSO);

CREATE FUNCTION rh_trg_usuarios_unidade() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    -- Whatever the writer sends, the copy follows the functional row.
    NEW.CODUNIDADE_ACESSO := (SELECT COALESCE(s.CODUNIDADE, -1) FROM ZENT_SERVIDORES s
                               WHERE s.CODSERVIDOR = NEW.CODUSUARIO);
    RETURN NEW;
END $$;
CREATE TRIGGER rh_usuarios_unidade BEFORE INSERT ON ZENT_USUARIOS
    FOR EACH ROW EXECUTE FUNCTION rh_trg_usuarios_unidade();

CREATE FUNCTION rh_trg_servidores_unidade() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF TG_OP IN ('UPDATE', 'DELETE') AND (TG_OP = 'DELETE' OR OLD.CODSERVIDOR <> NEW.CODSERVIDOR) THEN
        UPDATE ZENT_USUARIOS SET CODUNIDADE_ACESSO = NULL WHERE CODUSUARIO = OLD.CODSERVIDOR;
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE') THEN
        UPDATE ZENT_USUARIOS SET CODUNIDADE_ACESSO = COALESCE(NEW.CODUNIDADE, -1)
         WHERE CODUSUARIO = NEW.CODSERVIDOR AND CODUNIDADE_ACESSO IS DISTINCT FROM COALESCE(NEW.CODUNIDADE, -1);
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER rh_servidores_unidade AFTER INSERT OR DELETE OR UPDATE OF CODUNIDADE, CODSERVIDOR
    ON ZENT_SERVIDORES FOR EACH ROW EXECUTE FUNCTION rh_trg_servidores_unidade();

-- What the server knows of a role. Inside these functions current_user is their
-- owner, so the policies pass the caller's role in; one evaluation per statement.
CREATE FUNCTION rh_acesso(p_papel text, OUT codusuario integer, OUT perfil varchar, OUT codunidade integer)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT r.CODUSUARIO,
           (SELECT a.PERFIL FROM ZENT_AUTAPLICACOES a
              JOIN ZENT_APLICACOES b ON b.CODAPLICACAO = a.CODAPLICACAO
              JOIN RH_PROGRAMA p ON upper(b.EXECUTAVEL) = upper(p.EXECUTAVEL)
             WHERE a.CODUSUARIO = r.CODUSUARIO
             ORDER BY a.CODAPLICACAO LIMIT 1),
           (SELECT s.CODUNIDADE FROM ZENT_SERVIDORES s WHERE s.CODSERVIDOR = r.CODUSUARIO)
      FROM RH_PAPEIS r WHERE r.PAPEL = p_papel
$$;

CREATE FUNCTION rh_ve_tudo(p_papel text) RETURNS boolean
LANGUAGE sql STABLE AS $$ SELECT COALESCE((SELECT perfil = 'A' FROM rh_acesso(p_papel)), false) $$;

-- The campus a restricted profile sees; NULL (nothing) for any other letter.
CREATE FUNCTION rh_campus(p_papel text) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN perfil IN ('U', 'C', 'G', 'D') THEN codunidade END FROM rh_acesso(p_papel)
$$;

CREATE FUNCTION rh_pode_escrever(p_papel text) RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT perfil IN ('A', 'U', 'G', 'D') FROM rh_acesso(p_papel)), false)
$$;

CREATE FUNCTION rh_codusuario(p_papel text) RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT codusuario FROM rh_acesso(p_papel) $$;

-- Writes of the program's roles: refused for profile "C" and for a role bound to
-- nobody. The owner and administrators (not members of the group) are not
-- concerned.
CREATE FUNCTION rh_trg_recusa_escrita() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = current_user AND rolsuper) THEN
        RETURN NULL;
    END IF;
    IF pg_has_role(current_user, 'rhdesk_usuarios', 'MEMBER') AND NOT rh_pode_escrever(current_user) THEN
        RAISE EXCEPTION 'O perfil deste usuário permite apenas consultas: nada foi gravado.'
            USING ERRCODE = '42501';
    END IF;
    RETURN NULL;
END $$;

-- Grants, row-level security and the write check for every table of the schema.
-- Idempotent; a later migration that creates a table calls it again.
CREATE FUNCTION RH_APLICA_ACESSO() RETURNS void SET client_min_messages = warning
LANGUAGE plpgsql AS $f$
DECLARE
    t record;
    restricao text;
    colunas text;
BEGIN
    EXECUTE 'GRANT USAGE ON SCHEMA public TO rhdesk_usuarios';
    EXECUTE 'GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO rhdesk_usuarios';
    FOR t IN SELECT c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
              WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'p')
                AND c.relname NOT IN ('schema_migrations', 'rh_papeis', 'rh_programa', 'rh_tabelas_pessoais',
                                      'rh_historico')
                AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = c.oid AND d.deptype = 'e')
    LOOP
        IF t.relkind = 'v' THEN
            -- Views read with the reader's rights, so the tables' policies hold through them.
            EXECUTE format('ALTER VIEW %I SET (security_invoker = true)', t.relname);
            EXECUTE format('GRANT SELECT ON %I TO rhdesk_usuarios', t.relname);
            CONTINUE;
        END IF;
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %I TO rhdesk_usuarios', t.relname);
        IF t.relname <> 'zent_auditusos' THEN
            EXECUTE format('DROP TRIGGER IF EXISTS rh_recusa_escrita ON %I', t.relname);
            EXECUTE format('CREATE TRIGGER rh_recusa_escrita BEFORE INSERT OR UPDATE OR DELETE ON %I '
                           'FOR EACH STATEMENT EXECUTE FUNCTION rh_trg_recusa_escrita()', t.relname);
        END IF;
    END LOOP;

    -- Personal data: the campus rule.
    FOR t IN SELECT p.TABELA, p.COLUNA FROM RH_TABELAS_PESSOAIS p WHERE to_regclass(p.TABELA) IS NOT NULL LOOP
        IF t.TABELA = 'zent_servidores' THEN
            restricao := 'codunidade = (SELECT rh_campus(current_user))';
        ELSIF t.TABELA = 'zent_usuarios' THEN
            -- A person without a functional row yet is what a campus user registering a
            -- servant has just written; only profiles that write see such rows.
            restricao := 'codunidade_acesso = (SELECT rh_campus(current_user)) OR '
                         '(codunidade_acesso IS NULL AND (SELECT rh_campus(current_user)) IS NOT NULL '
                         'AND (SELECT rh_pode_escrever(current_user)))';
        ELSE
            restricao := format('%I IN (SELECT s.codservidor FROM zent_servidores s '
                                'WHERE s.codunidade = (SELECT rh_campus(current_user)))', t.COLUNA);
        END IF;
        EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t.TABELA);
        EXECUTE format('DROP POLICY IF EXISTS rh_campus ON %I', t.TABELA);
        EXECUTE format('CREATE POLICY rh_campus ON %I TO rhdesk_usuarios USING ((SELECT rh_ve_tudo(current_user)) '
                       'OR %s) WITH CHECK ((SELECT rh_ve_tudo(current_user)) OR %s)',
                       t.TABELA, restricao, restricao);
    END LOOP;

    -- The usage audit: one's own rows (profile "A": all).
    ALTER TABLE ZENT_AUDITUSOS ENABLE ROW LEVEL SECURITY;
    DROP POLICY IF EXISTS rh_proprio ON ZENT_AUDITUSOS;
    CREATE POLICY rh_proprio ON ZENT_AUDITUSOS TO rhdesk_usuarios
        USING ((SELECT rh_ve_tudo(current_user)) OR CODUSUARIO = (SELECT rh_codusuario(current_user)))
        WITH CHECK (CODUSUARIO = (SELECT rh_codusuario(current_user)) OR (SELECT rh_ve_tudo(current_user)));

    -- No program role reads or writes a password digest, nor the campus copy.
    SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) INTO colunas
      FROM pg_attribute a
     WHERE a.attrelid = 'zent_usuarios'::regclass AND a.attnum > 0 AND NOT a.attisdropped
       AND a.attname NOT IN ('senha', 'password', 'codunidade_acesso');
    EXECUTE 'REVOKE ALL ON ZENT_USUARIOS FROM rhdesk_usuarios';
    EXECUTE format('GRANT SELECT (%1$s), INSERT (%1$s), UPDATE (%1$s), DELETE ON ZENT_USUARIOS TO rhdesk_usuarios',
                   colunas);
    EXECUTE 'REVOKE ALL ON RH_PAPEIS, RH_PROGRAMA, RH_TABELAS_PESSOAIS FROM PUBLIC';
    -- The change history, once it exists: read only.
    IF to_regclass('rh_historico') IS NOT NULL THEN
        EXECUTE 'REVOKE ALL ON RH_HISTORICO FROM rhdesk_usuarios, PUBLIC';
        EXECUTE 'GRANT SELECT ON RH_HISTORICO TO rhdesk_usuarios';
    END IF;
END $f$;

-- The servant view keeps its columns; the digests are no longer in it.
DO $$
DECLARE
    def text := pg_get_viewdef('zent_vw_servidores'::regclass);
BEGIN
    def := regexp_replace(def, '\mu\.password,', 'NULL::character varying(30) AS password,');
    def := regexp_replace(def, '\mu\.senha,', 'NULL::character varying(32) AS senha,');
    IF def ~ '\mu\.(senha|password)\M' THEN
        RAISE EXCEPTION 'zent_vw_servidores still reads a password column';
    END IF;
    EXECUTE 'CREATE OR REPLACE VIEW zent_vw_servidores AS ' || def;
    IF EXISTS (SELECT 1 FROM pg_depend d JOIN pg_rewrite w ON w.oid = d.objid
                 JOIN pg_attribute a ON a.attrelid = d.refobjid AND a.attnum = d.refobjsubid
                WHERE d.classid = 'pg_rewrite'::regclass AND d.refobjid = 'zent_usuarios'::regclass
                  AND a.attname IN ('senha', 'password')) THEN
        RAISE EXCEPTION 'a view still reads the password columns of zent_usuarios';
    END IF;
END $$;

-- The user check of the login. The typed registration must be the one bound to the
-- connecting role: a role proves one person only, so a registration is checked
-- (and its password can be tried) only through its own role. situacao: 0 the
-- user (one row), 1 registration/password do not match, 2 registration not bound
-- to this role.
CREATE FUNCTION rh_verifica_usuario(p_matricula integer, p_senha text, p_papel text)
RETURNS TABLE (situacao integer, codusuario integer, nome varchar, nummatric integer, codunidade integer)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF NOT pg_has_role(session_user, p_papel, 'MEMBER') THEN
        RAISE EXCEPTION 'role % is not the session''s', p_papel USING ERRCODE = '42501';
    END IF;
    -- The owner and administrators log in with any registration (tests, support).
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_papel AND pg_has_role(p_papel, 'rhdesk_usuarios', 'MEMBER'))
       AND NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_papel AND rolsuper)
       AND NOT EXISTS (SELECT 1 FROM RH_PAPEIS r JOIN ZENT_USUARIOS u ON u.CODUSUARIO = r.CODUSUARIO
                        WHERE r.PAPEL = p_papel AND u.NUMMATRIC = p_matricula) THEN
        RETURN QUERY SELECT 2, NULL::integer, NULL::varchar, NULL::integer, NULL::integer;
        RETURN;
    END IF;
    RETURN QUERY
        SELECT 0, a.CODUSUARIO, a.NOME, a.NUMMATRIC, b.CODUNIDADE
          FROM ZENT_USUARIOS a JOIN ZENT_SERVIDORES b ON a.CODUSUARIO = b.CODSERVIDOR
         WHERE a.NUMMATRIC = p_matricula AND a.SENHA = p_senha
         ORDER BY a.CODUSUARIO LIMIT 1;
    IF NOT FOUND THEN
        RETURN QUERY SELECT 1, NULL::integer, NULL::varchar, NULL::integer, NULL::integer;
    END IF;
END $$;

-- "Alterar Senha": the new digest is stored only when the stored one is still the
-- digest of the password just checked; nothing else of the user is written.
CREATE FUNCTION rh_altera_senha(p_codusuario integer, p_senha_atual text, p_senha_nova text, p_papel text)
RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    n integer;
BEGIN
    IF NOT pg_has_role(session_user, p_papel, 'MEMBER') THEN
        RAISE EXCEPTION 'role % is not the session''s', p_papel USING ERRCODE = '42501';
    END IF;
    IF p_senha_nova IS NULL OR p_senha_nova !~ '^[0-9a-f]{32}$' THEN
        RAISE EXCEPTION 'a password digest is 32 lower-case hexadecimal digits' USING ERRCODE = '22023';
    END IF;
    IF pg_has_role(p_papel, 'rhdesk_usuarios', 'MEMBER')
       AND NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_papel AND rolsuper)
       AND NOT EXISTS (SELECT 1 FROM RH_PAPEIS r WHERE r.PAPEL = p_papel AND r.CODUSUARIO = p_codusuario) THEN
        RETURN false;
    END IF;
    UPDATE ZENT_USUARIOS SET SENHA = p_senha_nova WHERE CODUSUARIO = p_codusuario AND SENHA = p_senha_atual;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n = 1;
END $$;

REVOKE ALL ON FUNCTION rh_verifica_usuario(integer, text, text) FROM PUBLIC;
REVOKE ALL ON FUNCTION rh_altera_senha(integer, text, text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION rh_verifica_usuario(integer, text, text) TO rhdesk_usuarios;
GRANT EXECUTE ON FUNCTION rh_altera_senha(integer, text, text, text) TO rhdesk_usuarios;

SELECT RH_APLICA_ACESSO();
