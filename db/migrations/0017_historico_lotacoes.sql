-- The history of assignments and head terms as rules of the database, so that
-- no window, script or two users at once can rewrite it.
--
-- Assignments (RECH_LOTACOES): a start date; an end not before the start; "A"
-- (current) exactly when there is no end and "I" (closed) exactly when there is
-- one, so a closed row keeps its end; at most one open row per servant; no two
-- postings of one servant overlap.
-- Head terms (RECH_RESPONSAVEIS): "ATIVO" or "DESLIGADO"; an exit not before the
-- entry; an ended term keeps its exit date; one active term per sector and per
-- servant; no two terms of one sector overlap.
--
-- A posting covers [start, end): the row a relocation closes ends on the day the
-- new one begins, and a row that starts and ends on the same day covers nothing.
-- A term covers [entry, exit) while ended and [entry, open) while active; a term
-- without an entry date takes part only in the one-active rules.
--
-- The rules are checked at once, statement by statement (never at commit): a
-- change closes the old row before it adds the new one, and a second user's
-- conflicting write waits for the first one's commit and is then refused, instead
-- of both deadlocking at commit.
--
-- Existing rows that break a rule are not changed here: which date is right is for
-- the department to decide. When there are any, this migration stops before it
-- changes anything and lists them (rule, count, the first keys); correct them and
-- run the migration again. For example:
--   closed row without an end:    UPDATE RECH_LOTACOES SET DATAFINAL = ... WHERE CODLOTACAO = ...;
--   two open rows of a servant:   close the older one with the start of the newer one;
--   ended term without an exit:   UPDATE RECH_RESPONSAVEIS SET DATAEXCLUSAO = ... WHERE CODRESPONSAVEL = ...;

CREATE EXTENSION IF NOT EXISTS btree_gist;

DO $$
DECLARE
    problemas text := '';
    n integer;
    chaves text;
BEGIN
    -- Assignments.
    SELECT count(*), string_agg(CODLOTACAO::text, ', ' ORDER BY CODLOTACAO) FILTER (WHERE rn <= 10)
      INTO n, chaves
      FROM (SELECT CODLOTACAO, row_number() OVER (ORDER BY CODLOTACAO) rn FROM RECH_LOTACOES
             WHERE DATAINICIO IS NULL) x;
    IF n > 0 THEN
        problemas := problemas || format(E'\n- %s lotação(ões) sem data de início (CODLOTACAO %s)', n, chaves);
    END IF;
    SELECT count(*), string_agg(CODLOTACAO::text, ', ' ORDER BY CODLOTACAO) FILTER (WHERE rn <= 10)
      INTO n, chaves
      FROM (SELECT CODLOTACAO, row_number() OVER (ORDER BY CODLOTACAO) rn FROM RECH_LOTACOES
             WHERE DATAFINAL < DATAINICIO) x;
    IF n > 0 THEN
        problemas := problemas || format(E'\n- %s lotação(ões) com saída antes do início (CODLOTACAO %s)', n, chaves);
    END IF;
    SELECT count(*), string_agg(CODLOTACAO::text, ', ' ORDER BY CODLOTACAO) FILTER (WHERE rn <= 10)
      INTO n, chaves
      FROM (SELECT CODLOTACAO, row_number() OVER (ORDER BY CODLOTACAO) rn FROM RECH_LOTACOES
             WHERE NOT COALESCE(CASE SITUACAO WHEN 'A' THEN DATAFINAL IS NULL
                                              WHEN 'I' THEN DATAFINAL IS NOT NULL END, false)) x;
    IF n > 0 THEN
        problemas := problemas || format(E'\n- %s lotação(ões) cuja situação não corresponde à data de saída '
                                         '("A" sem saída, "I" com saída) (CODLOTACAO %s)', n, chaves);
    END IF;
    SELECT count(*), string_agg(CODSERVIDOR::text, ', ' ORDER BY CODSERVIDOR) FILTER (WHERE rn <= 10)
      INTO n, chaves
      FROM (SELECT CODSERVIDOR, row_number() OVER (ORDER BY CODSERVIDOR) rn FROM RECH_LOTACOES
             WHERE DATAFINAL IS NULL GROUP BY CODSERVIDOR HAVING count(*) > 1) x;
    IF n > 0 THEN
        problemas := problemas || format(E'\n- %s servidor(es) com mais de uma lotação sem saída (CODSERVIDOR %s)',
                                         n, chaves);
    END IF;
    SELECT count(*), string_agg(par, ', ' ORDER BY par) FILTER (WHERE rn <= 10)
      INTO n, chaves
      FROM (SELECT a.CODLOTACAO || '/' || b.CODLOTACAO AS par, row_number() OVER (ORDER BY a.CODLOTACAO, b.CODLOTACAO) rn
              FROM RECH_LOTACOES a JOIN RECH_LOTACOES b
                ON b.CODSERVIDOR = a.CODSERVIDOR AND b.CODLOTACAO > a.CODLOTACAO
             WHERE a.DATAINICIO IS NOT NULL AND b.DATAINICIO IS NOT NULL
               AND (a.DATAFINAL IS NULL OR a.DATAFINAL >= a.DATAINICIO)
               AND (b.DATAFINAL IS NULL OR b.DATAFINAL >= b.DATAINICIO)
               AND tsrange(a.DATAINICIO, a.DATAFINAL, '[)') && tsrange(b.DATAINICIO, b.DATAFINAL, '[)')) x;
    IF n > 0 THEN
        problemas := problemas || format(E'\n- %s par(es) de lotações sobrepostas do mesmo servidor (CODLOTACAO %s)',
                                         n, chaves);
    END IF;

    -- Head terms.
    SELECT count(*), string_agg(CODRESPONSAVEL::text, ', ' ORDER BY CODRESPONSAVEL) FILTER (WHERE rn <= 10)
      INTO n, chaves
      FROM (SELECT CODRESPONSAVEL, row_number() OVER (ORDER BY CODRESPONSAVEL) rn FROM RECH_RESPONSAVEIS
             WHERE SITUACAO IS NULL OR SITUACAO NOT IN ('ATIVO', 'DESLIGADO')) x;
    IF n > 0 THEN
        problemas := problemas || format(E'\n- %s chefia(s) com situação diferente de ATIVO e DESLIGADO '
                                         '(CODRESPONSAVEL %s)', n, chaves);
    END IF;
    SELECT count(*), string_agg(CODRESPONSAVEL::text, ', ' ORDER BY CODRESPONSAVEL) FILTER (WHERE rn <= 10)
      INTO n, chaves
      FROM (SELECT CODRESPONSAVEL, row_number() OVER (ORDER BY CODRESPONSAVEL) rn FROM RECH_RESPONSAVEIS
             WHERE DATAEXCLUSAO < DATAINCLUSAO) x;
    IF n > 0 THEN
        problemas := problemas || format(E'\n- %s chefia(s) com saída antes do início (CODRESPONSAVEL %s)', n, chaves);
    END IF;
    SELECT count(*), string_agg(CODRESPONSAVEL::text, ', ' ORDER BY CODRESPONSAVEL) FILTER (WHERE rn <= 10)
      INTO n, chaves
      FROM (SELECT CODRESPONSAVEL, row_number() OVER (ORDER BY CODRESPONSAVEL) rn FROM RECH_RESPONSAVEIS
             WHERE SITUACAO = 'DESLIGADO' AND DATAEXCLUSAO IS NULL) x;
    IF n > 0 THEN
        problemas := problemas || format(E'\n- %s chefia(s) DESLIGADO sem data de saída (CODRESPONSAVEL %s)', n, chaves);
    END IF;
    SELECT count(*), string_agg(par, ', ' ORDER BY par) FILTER (WHERE rn <= 10)
      INTO n, chaves
      FROM (SELECT a.CODRESPONSAVEL || '/' || b.CODRESPONSAVEL AS par,
                   row_number() OVER (ORDER BY a.CODRESPONSAVEL, b.CODRESPONSAVEL) rn
              FROM RECH_RESPONSAVEIS a JOIN RECH_RESPONSAVEIS b
                ON b.CODSETOR = a.CODSETOR AND b.CODRESPONSAVEL > a.CODRESPONSAVEL
             WHERE a.DATAINCLUSAO IS NOT NULL AND b.DATAINCLUSAO IS NOT NULL
               AND (a.SITUACAO = 'ATIVO' OR a.DATAEXCLUSAO >= a.DATAINCLUSAO)
               AND (b.SITUACAO = 'ATIVO' OR b.DATAEXCLUSAO >= b.DATAINCLUSAO)
               AND tsrange(a.DATAINCLUSAO, CASE WHEN a.SITUACAO = 'ATIVO' THEN NULL ELSE a.DATAEXCLUSAO END, '[)')
                && tsrange(b.DATAINCLUSAO, CASE WHEN b.SITUACAO = 'ATIVO' THEN NULL ELSE b.DATAEXCLUSAO END, '[)')) x;
    IF n > 0 THEN
        problemas := problemas || format(E'\n- %s par(es) de chefias sobrepostas do mesmo setor (CODRESPONSAVEL %s)',
                                         n, chaves);
    END IF;

    IF problemas <> '' THEN
        RAISE EXCEPTION 'O histórico de lotações e chefias tem registros que violam as regras; nada foi alterado.'
            USING DETAIL = substr(problemas, 2),
                  HINT = 'Corrija esses registros (veja o início de 0017_historico_lotacoes.sql) e aplique a migração '
                         'de novo.';
    END IF;
END $$;

-- Assignments.
ALTER TABLE RECH_LOTACOES DROP CONSTRAINT RECH_LOTACOES_UMA_ATUAL;
ALTER TABLE RECH_LOTACOES
    ADD CONSTRAINT RECH_LOTACOES_INICIO_OBRIGATORIO CHECK (DATAINICIO IS NOT NULL),
    ADD CONSTRAINT RECH_LOTACOES_SAIDA_APOS_INICIO CHECK (DATAFINAL >= DATAINICIO),
    ADD CONSTRAINT RECH_LOTACOES_SITUACAO_SAIDA
        CHECK (COALESCE(CASE SITUACAO WHEN 'A' THEN DATAFINAL IS NULL WHEN 'I' THEN DATAFINAL IS NOT NULL END, false)),
    ADD CONSTRAINT RECH_LOTACOES_UMA_ATUAL EXCLUDE USING btree (CODSERVIDOR WITH =) WHERE (DATAFINAL IS NULL),
    -- The period never turns an exit before the start into an error of its own: building
    -- the index also reads row versions that other sessions may still see (the ones just
    -- corrected), and the check above refuses such rows anyway.
    ADD CONSTRAINT RECH_LOTACOES_SEM_SOBREPOSICAO
        EXCLUDE USING gist (CODSERVIDOR WITH =,
                            tsrange(DATAINICIO, CASE WHEN DATAFINAL < DATAINICIO THEN DATAINICIO ELSE DATAFINAL END,
                                    '[)') WITH &&);

-- Head terms.
ALTER TABLE RECH_RESPONSAVEIS DROP CONSTRAINT RECH_RESPONSAVEIS_UM_ATIVO_POR_SETOR;
ALTER TABLE RECH_RESPONSAVEIS DROP CONSTRAINT RECH_RESPONSAVEIS_UM_ATIVO_POR_SERVIDOR;
ALTER TABLE RECH_RESPONSAVEIS
    ADD CONSTRAINT RECH_RESPONSAVEIS_SITUACAO_VALIDA CHECK (COALESCE(SITUACAO IN ('ATIVO', 'DESLIGADO'), false)),
    ADD CONSTRAINT RECH_RESPONSAVEIS_SAIDA_APOS_INICIO CHECK (DATAEXCLUSAO >= DATAINCLUSAO),
    ADD CONSTRAINT RECH_RESPONSAVEIS_DESLIGADO_COM_SAIDA CHECK (SITUACAO <> 'DESLIGADO' OR DATAEXCLUSAO IS NOT NULL),
    ADD CONSTRAINT RECH_RESPONSAVEIS_UM_ATIVO_POR_SETOR
        EXCLUDE USING btree (CODSETOR WITH =) WHERE (SITUACAO = 'ATIVO'),
    ADD CONSTRAINT RECH_RESPONSAVEIS_UM_ATIVO_POR_SERVIDOR
        EXCLUDE USING btree (CODUSUARIO WITH =) WHERE (SITUACAO = 'ATIVO'),
    ADD CONSTRAINT RECH_RESPONSAVEIS_SEM_SOBREPOSICAO
        EXCLUDE USING gist (CODSETOR WITH =,
                            tsrange(DATAINCLUSAO, CASE WHEN SITUACAO = 'ATIVO' THEN NULL
                                                       WHEN DATAEXCLUSAO < DATAINCLUSAO THEN DATAINCLUSAO
                                                       ELSE DATAEXCLUSAO END, '[)')
                            WITH &&)
        WHERE (DATAINCLUSAO IS NOT NULL);
