-- Name searches ("que contém", the table picker's "%TEXTO%", the generic search's
-- upper-cased LIKE) over tens of thousands of people: a trigram index on the
-- upper-cased name serves LIKE with a leading wildcard, which a b-tree cannot.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX IF NOT EXISTS zent_usuarios_nome_trgm ON ZENT_USUARIOS USING gin (upper(NOME) gin_trgm_ops);
CREATE INDEX IF NOT EXISTS rech_pensionistas_nome_trgm ON RECH_PENSIONISTAS USING gin (upper(NOME) gin_trgm_ops);
