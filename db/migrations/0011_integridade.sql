-- Rules that must hold whatever two users do at once, the optimistic check of
-- the schooling writes, the servant view used by the report lists, and the
-- placeholder city of everything abroad.

-- City 5638 is where every foreigner is born and every schooling abroad took
-- place: a neutral row, never a real city. The home city gets a code of its own,
-- and rows that meant that city through 5638 (Brazilians) keep meaning it.
INSERT INTO GER_CIDADES (CODCIDADES, SIGLAESTADO, CIDADE, CODMUN_MEC, CODMUNIC_MEC, CEPINI, CEPFIM)
VALUES (5600, 'PR', 'CURITIBA', '4106902', '4106902', '80000000', '82999999')
ON CONFLICT (CODCIDADES) DO NOTHING;
UPDATE ZENT_USUARIOS SET CODCIDADES = 5600
 WHERE CODCIDADES = 5638 AND COALESCE(ESTADONASC, '') <> '--' AND COALESCE(CODPAIS, 56) = 56;
UPDATE RECH_ESCOLARSERVIDORES SET CODCIDADE = 5600
 WHERE CODCIDADE = 5638 AND COALESCE(CODPAIS, 56) = 56;
UPDATE GER_CIDADES SET SIGLAESTADO = '--', CIDADE = 'EXTERIOR', CODMUN_MEC = NULL, CODMUNIC_MEC = NULL,
       CEPINI = NULL, CEPFIM = NULL
 WHERE CODCIDADES = 5638;
INSERT INTO GER_CIDADES (CODCIDADES, SIGLAESTADO, CIDADE)
VALUES (5638, '--', 'EXTERIOR')
ON CONFLICT (CODCIDADES) DO NOTHING;
SELECT ZENT_AJUSTA_SEQUENCIA('GER_CIDADES', 'CODCIDADES');

-- Single-row rules. Relocation and designation insert the new row before they
-- close the old one inside one transaction, so those rules are checked at
-- commit; a second user's conflicting commit is refused all the same.

-- At most one running leave per servant (the leaves window finishes the running
-- one before it starts another, so the check can be immediate).
CREATE UNIQUE INDEX RECH_LICENCASSERVIDORES_UMA_EM_LICENCA
    ON RECH_LICENCASSERVIDORES (CODUSUARIO) WHERE upper(SITUACAO) = 'EM LICENÇA';

-- At most one current assignment ("A") per servant.
ALTER TABLE RECH_LOTACOES ADD CONSTRAINT RECH_LOTACOES_UMA_ATUAL
    EXCLUDE USING btree (CODSERVIDOR WITH =) WHERE (SITUACAO = 'A')
    DEFERRABLE INITIALLY DEFERRED;

-- At most one active head per sector, and a servant actively heads one sector at most.
ALTER TABLE RECH_RESPONSAVEIS ADD CONSTRAINT RECH_RESPONSAVEIS_UM_ATIVO_POR_SETOR
    EXCLUDE USING btree (CODSETOR WITH =) WHERE (SITUACAO = 'ATIVO')
    DEFERRABLE INITIALLY DEFERRED;
ALTER TABLE RECH_RESPONSAVEIS ADD CONSTRAINT RECH_RESPONSAVEIS_UM_ATIVO_POR_SERVIDOR
    EXCLUDE USING btree (CODUSUARIO WITH =) WHERE (SITUACAO = 'ATIVO')
    DEFERRABLE INITIALLY DEFERRED;

-- One reference salary in force: saving a row as active and marking the others
-- inactive happen in one transaction, in either order.
ALTER TABLE RECH_MAIORVENCIMENTO ADD CONSTRAINT RECH_MAIORVENCIMENTO_UM_EM_VIGOR
    EXCLUDE USING btree (SITUACAO WITH =) WHERE (SITUACAO = 'A')
    DEFERRABLE INITIALLY DEFERRED;

-- The servant view of the report lists: every servant, pension instituters
-- (situation "B") included, with the columns of the plain view. Pensioners are
-- not servants and are listed only from their own table.
CREATE OR REPLACE VIEW ZENT_VW_SERVIDORES_COM_PENS AS
SELECT * FROM ZENT_VW_SERVIDORES;

-- Schooling records carry their row version, read with the record and sent back
-- with an update or delete, so that a record changed or removed by another user
-- since it was read is refused instead of overwritten.
CREATE OR REPLACE VIEW RECH_VW_ESCOLARSERVIDORES AS
SELECT
    e.CODESCOLARSERVIDOR,
    e.CODSERVIDOR,
    e.CODESCOLARIDADE,
    e.CODCIDADE,
    e.CODAREACNPQ,
    e.CODAREAOCDE,
    e.CODIES,
    e.CODPAIS,
    es.DESCRICAO AS ESCOLARIDADE,
    es.ORDEM,
    e.DATA,
    ci.CIDADE AS NOME_CIDADE,
    pa.NOME AS NOME_PAIS,
    e.CIDADE_ESTRANGEIRA,
    e.UF_ESTRANGEIRA,
    COALESCE(cn.DESCRICAO, oc.DESCRICAO, e.AREA)::varchar(80) AS AREA_CNPQ,
    oc.CODIGOAREAOCDE,
    COALESCE(ies.NOME, e.INSTITUICAO)::varchar(100) AS NOME_INSTITUICAO,
    COALESCE(ies.SIGLA, e.SIGLA_INSTITUICAO)::varchar(20) AS SIGLA_INSTITUICAO,
    e.TIPO_INSTITUICAO,
    e.DT_INICIOTITULACAO,
    e.DT_TERMINOTITULACAO,
    e.DT_OBTENCAOTITULACAO,
    e.RECONHECIDO_CAPES,
    e.xmin::text::varchar(20) AS VERSAOREGISTRO
FROM RECH_ESCOLARSERVIDORES e
LEFT JOIN RECH_ESCOLARIDADES es ON es.CODESCOLARIDADE = e.CODESCOLARIDADE
LEFT JOIN GER_CIDADES ci ON ci.CODCIDADES = e.CODCIDADE
LEFT JOIN GER_PAISES pa ON pa.CODPAIS = e.CODPAIS
LEFT JOIN GER_AREASCNPQ cn ON cn.CODAREACNPQ = e.CODAREACNPQ
LEFT JOIN GER_AREASOCDE oc ON oc.CODAREAOCDE = e.CODAREAOCDE
LEFT JOIN GER_IES ies ON ies.CODIES = e.CODIES;

-- The writes of schooling records with the version read (P_VERSAOREGISTRO, the
-- view's VERSAOREGISTRO): an update (2) or delete (3) whose record no longer has
-- that version, or no longer exists, fails with the text every other refused
-- update shows (SQLSTATE RH409, the program's own). A null version skips the comparison.
CREATE FUNCTION RECH_PROC_ESCOLARSERVIDORES(
    P_CODESCOLARSERVIDOR    integer,
    P_CODSERVIDOR           integer,
    P_CODESCOLARIDADE       integer,
    P_INSTITUICAO           varchar,
    P_CODCIDADE             integer,
    P_AREA                  varchar,
    P_ACTION                integer,
    P_CODIES                integer,
    P_CODAREACNPQ           integer,
    P_DT_INICIOTITULACAO    timestamp,
    P_DT_TERMINOTITULACAO   timestamp,
    P_DT_OBTENCAOTITULACAO  timestamp,
    P_RECONHECIDO_CAPES     varchar,
    P_SIGLA_INSTITUICAO     varchar,
    P_CODAREAOCDE           integer,
    P_CODPAIS               integer,
    P_CIDADE_ESTRANGEIRA    varchar,
    P_UF_ESTRANGEIRA        varchar,
    P_TIPO_INSTITUICAO      varchar,
    P_VERSAOREGISTRO        varchar
) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    chave integer;
BEGIN
    IF P_ACTION = 1 THEN
        INSERT INTO RECH_ESCOLARSERVIDORES (
            CODSERVIDOR, CODESCOLARIDADE, CODIES, INSTITUICAO, SIGLA_INSTITUICAO, TIPO_INSTITUICAO,
            CODCIDADE, CODPAIS, CIDADE_ESTRANGEIRA, UF_ESTRANGEIRA, CODAREACNPQ, CODAREAOCDE, AREA,
            DT_INICIOTITULACAO, DT_TERMINOTITULACAO, DT_OBTENCAOTITULACAO, RECONHECIDO_CAPES)
        VALUES (
            P_CODSERVIDOR, P_CODESCOLARIDADE, P_CODIES, P_INSTITUICAO, P_SIGLA_INSTITUICAO, P_TIPO_INSTITUICAO,
            P_CODCIDADE, P_CODPAIS, P_CIDADE_ESTRANGEIRA, P_UF_ESTRANGEIRA, P_CODAREACNPQ, P_CODAREAOCDE, P_AREA,
            P_DT_INICIOTITULACAO, P_DT_TERMINOTITULACAO, P_DT_OBTENCAOTITULACAO, P_RECONHECIDO_CAPES)
        RETURNING CODESCOLARSERVIDOR INTO chave;
        RETURN chave;
    ELSIF P_ACTION = 2 THEN
        UPDATE RECH_ESCOLARSERVIDORES e SET
            CODSERVIDOR = P_CODSERVIDOR,
            CODESCOLARIDADE = P_CODESCOLARIDADE,
            CODIES = P_CODIES,
            INSTITUICAO = P_INSTITUICAO,
            SIGLA_INSTITUICAO = P_SIGLA_INSTITUICAO,
            TIPO_INSTITUICAO = P_TIPO_INSTITUICAO,
            CODCIDADE = P_CODCIDADE,
            CODPAIS = P_CODPAIS,
            CIDADE_ESTRANGEIRA = P_CIDADE_ESTRANGEIRA,
            UF_ESTRANGEIRA = P_UF_ESTRANGEIRA,
            CODAREACNPQ = P_CODAREACNPQ,
            CODAREAOCDE = P_CODAREAOCDE,
            AREA = P_AREA,
            DT_INICIOTITULACAO = P_DT_INICIOTITULACAO,
            DT_TERMINOTITULACAO = P_DT_TERMINOTITULACAO,
            DT_OBTENCAOTITULACAO = P_DT_OBTENCAOTITULACAO,
            RECONHECIDO_CAPES = P_RECONHECIDO_CAPES
        WHERE e.CODESCOLARSERVIDOR = P_CODESCOLARSERVIDOR
          AND (P_VERSAOREGISTRO IS NULL OR e.xmin::text = P_VERSAOREGISTRO)
        RETURNING e.CODESCOLARSERVIDOR INTO chave;
    ELSIF P_ACTION = 3 THEN
        DELETE FROM RECH_ESCOLARSERVIDORES e
         WHERE e.CODESCOLARSERVIDOR = P_CODESCOLARSERVIDOR
           AND (P_VERSAOREGISTRO IS NULL OR e.xmin::text = P_VERSAOREGISTRO)
        RETURNING e.CODESCOLARSERVIDOR INTO chave;
    ELSE
        RAISE EXCEPTION 'Ação inválida: %', P_ACTION USING ERRCODE = '22023';
    END IF;
    IF chave IS NULL THEN
        RAISE EXCEPTION 'o registro foi alterado ou excluído por outro usuário' USING ERRCODE = 'RH409';
    END IF;
    RETURN chave;
END $$;

-- The earlier signature, for callers that read no version: the same writes
-- without the comparison.
CREATE OR REPLACE FUNCTION RECH_PROC_ESCOLARSERVIDORES(
    P_CODESCOLARSERVIDOR    integer,
    P_CODSERVIDOR           integer,
    P_CODESCOLARIDADE       integer,
    P_INSTITUICAO           varchar,
    P_CODCIDADE             integer,
    P_AREA                  varchar,
    P_ACTION                integer,
    P_CODIES                integer,
    P_CODAREACNPQ           integer,
    P_DT_INICIOTITULACAO    timestamp,
    P_DT_TERMINOTITULACAO   timestamp,
    P_DT_OBTENCAOTITULACAO  timestamp,
    P_RECONHECIDO_CAPES     varchar,
    P_SIGLA_INSTITUICAO     varchar,
    P_CODAREAOCDE           integer,
    P_CODPAIS               integer,
    P_CIDADE_ESTRANGEIRA    varchar,
    P_UF_ESTRANGEIRA        varchar,
    P_TIPO_INSTITUICAO      varchar
) RETURNS integer
LANGUAGE sql AS $$
    SELECT RECH_PROC_ESCOLARSERVIDORES(P_CODESCOLARSERVIDOR, P_CODSERVIDOR, P_CODESCOLARIDADE, P_INSTITUICAO,
        P_CODCIDADE, P_AREA, P_ACTION, P_CODIES, P_CODAREACNPQ, P_DT_INICIOTITULACAO, P_DT_TERMINOTITULACAO,
        P_DT_OBTENCAOTITULACAO, P_RECONHECIDO_CAPES, P_SIGLA_INSTITUICAO, P_CODAREAOCDE, P_CODPAIS,
        P_CIDADE_ESTRANGEIRA, P_UF_ESTRANGEIRA, P_TIPO_INSTITUICAO, CAST(NULL AS varchar))
$$;
