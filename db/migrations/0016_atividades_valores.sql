-- Amounts, percentages and hours of the activity payments are never negative.
--
-- Rows already breaking these rules are not changed nor dropped here: nobody can
-- tell from the database what they should have held. When there is any, this
-- migration stops before adding a constraint (its transaction is undone) and says
-- which table and column hold how many, so that they are corrected first, e.g.
--   SELECT * FROM RECH_PGTO_ATIVIDADES WHERE VALOR < 0;
-- and the migration is run again.
--
-- A reference salary of -1 is the mark of "no value" that the payment window shows
-- blank; it stays allowed. Hours are whole: the column's type rounds a fraction on
-- the way in, so the windows refuse one before it is sent.

DO $$
DECLARE
    regra record;
    n bigint;
    problemas text := '';
BEGIN
    FOR regra IN
        SELECT * FROM (VALUES
            ('RECH_PERCENTUAIS_ATIVIDADES', 'PERCENTUAL', 'PERCENTUAL < 0'),
            ('RECH_PERCENTUAIS_ATIVIDADES', 'VALORMINIMO', 'VALORMINIMO < 0'),
            ('RECH_MAIORVENCIMENTO', 'VENCIMENTO', 'VENCIMENTO < 0 AND VENCIMENTO <> -1'),
            ('RECH_PGTO_ATIVIDADES', 'QTDEHORAS', 'QTDEHORAS < 0'),
            ('RECH_PGTO_ATIVIDADES', 'HORAMAXTRABALHADA', 'HORAMAXTRABALHADA < 0'),
            ('RECH_PGTO_ATIVIDADES', 'VALOR', 'VALOR < 0')) AS r(tabela, coluna, condicao)
    LOOP
        EXECUTE format('SELECT count(*) FROM %s WHERE %s', regra.tabela, regra.condicao) INTO n;
        IF n > 0 THEN
            problemas := problemas || format(E'\n  %s.%s: %s linha(s) com %s', regra.tabela, regra.coluna, n,
                                             regra.condicao);
        END IF;
    END LOOP;
    IF problemas <> '' THEN
        RAISE EXCEPTION 'Há valores negativos que as novas regras recusam; corrija-os e aplique a migração de novo:%',
            problemas;
    END IF;
END
$$;

ALTER TABLE RECH_PERCENTUAIS_ATIVIDADES
    ADD CONSTRAINT RECH_PERCENTUAIS_PERCENTUAL_NAO_NEGATIVO CHECK (PERCENTUAL >= 0),
    ADD CONSTRAINT RECH_PERCENTUAIS_VALORMINIMO_NAO_NEGATIVO CHECK (VALORMINIMO >= 0);

ALTER TABLE RECH_MAIORVENCIMENTO
    ADD CONSTRAINT RECH_MAIORVENCIMENTO_VENCIMENTO_NAO_NEGATIVO CHECK (VENCIMENTO >= 0 OR VENCIMENTO = -1);

ALTER TABLE RECH_PGTO_ATIVIDADES
    ADD CONSTRAINT RECH_PGTO_QTDEHORAS_NAO_NEGATIVA CHECK (QTDEHORAS >= 0),
    ADD CONSTRAINT RECH_PGTO_HORAMAXTRABALHADA_NAO_NEGATIVA CHECK (HORAMAXTRABALHADA >= 0),
    ADD CONSTRAINT RECH_PGTO_VALOR_NAO_NEGATIVO CHECK (VALOR >= 0);
