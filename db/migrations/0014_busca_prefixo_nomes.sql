-- Type-ahead name pickers: the names that begin with what the user typed, ignoring
-- case and accents, in name order, a few at a time. Under a collation that compares
-- letters only ("joao" = "JOÃO"), "begins with P" is the range [P, P || U+FFFF)
-- (U+FFFF sorts after every character), which a b-tree in that collation serves
-- with bound values and delivers already in name order, so the search stops after
-- the rows it shows. LIKE cannot do this: under the database's ICU collation it
-- needs a constant pattern and a pattern operator class, and it is accent-sensitive.
CREATE COLLATION IF NOT EXISTS busca_nome (provider = icu, locale = 'pt-BR-u-ks-level1', deterministic = false);
CREATE INDEX IF NOT EXISTS zent_usuarios_nome_busca ON ZENT_USUARIOS (NOME COLLATE busca_nome);
CREATE INDEX IF NOT EXISTS rech_pensionistas_nome_busca ON RECH_PENSIONISTAS (NOME COLLATE busca_nome);
