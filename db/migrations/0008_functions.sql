-- Code-to-words functions used inside statements, and the two routines that
-- write schooling records and functional ID card copies. The routines are
-- functions called with SELECT, because the client prepares every statement
-- and CALL cannot be prepared.

CREATE FUNCTION ZENT_FuncEstadoCivil(p_codigo integer) RETURNS varchar(4000)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE p_codigo
        WHEN 1 THEN 'Solteiro'
        WHEN 2 THEN 'Casado'
        WHEN 3 THEN 'Separado Judicialmente'
        WHEN 4 THEN 'Divorciado'
        WHEN 5 THEN 'Viúvo'
        WHEN 6 THEN 'União Estável'
        WHEN 7 THEN 'Não Informado'
    END::varchar(4000)
$$;

CREATE FUNCTION ZENT_FuncCategoriaServidor(p_codigo varchar) RETURNS varchar(4000)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE upper(p_codigo)
        WHEN 'P' THEN 'PROFESSOR'
        WHEN 'T' THEN 'TÉCNICO ADMINISTRATIVO'
        WHEN 'C' THEN 'PROFESSOR CAIXA ESCOLAR'
        WHEN 'S' THEN 'PROFESSOR SUBSTITUTO'
        WHEN 'E' THEN 'PROFESSOR EXTERNO'
        WHEN 'R' THEN 'PROFESSOR TEMPORÁRIO'
    END::varchar(4000)
$$;

CREATE FUNCTION ZENT_FuncSituaServidor(p_codigo varchar) RETURNS varchar(4000)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT DESCRICAO::varchar(4000) FROM RECH_SITUACAOSERVIDORES WHERE CODSITUACAO = p_codigo
$$;

-- Writes one schooling record of a servant: P_ACTION 1 inserts (the key is
-- assigned here and returned), 2 updates record P_CODESCOLARSERVIDOR with every
-- other value, 3 deletes it. Returns the record's key.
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
    P_TIPO_INSTITUICAO      varchar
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
    ELSIF P_ACTION = 2 THEN
        UPDATE RECH_ESCOLARSERVIDORES SET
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
        WHERE CODESCOLARSERVIDOR = P_CODESCOLARSERVIDOR
        RETURNING CODESCOLARSERVIDOR INTO chave;
    ELSIF P_ACTION = 3 THEN
        DELETE FROM RECH_ESCOLARSERVIDORES WHERE CODESCOLARSERVIDOR = P_CODESCOLARSERVIDOR
        RETURNING CODESCOLARSERVIDOR INTO chave;
    ELSE
        RAISE EXCEPTION 'Ação inválida: %', P_ACTION USING ERRCODE = '22023';
    END IF;
    -- A record changed or removed by another user meanwhile is an error, not a silent no-op.
    IF chave IS NULL THEN
        RAISE EXCEPTION 'Formação % não encontrada', P_CODESCOLARSERVIDOR USING ERRCODE = 'P0002';
    END IF;
    RETURN chave;
END $$;

-- Registers a new copy of the functional ID card of the person with the given
-- registration number and category: raises VIAATUAL and records the copy.
-- Returns the new copy number.
CREATE FUNCTION ACCS_PROCNOVAVIA(PTIPOOPER varchar, PCATEG varchar, PNUMMATRIC integer) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    usuario integer;
    via integer;
BEGIN
    IF PTIPOOPER IS DISTINCT FROM 'I' THEN
        RAISE EXCEPTION 'Operação inválida: %', PTIPOOPER USING ERRCODE = '22023';
    END IF;
    UPDATE ZENT_USUARIOS SET VIAATUAL = COALESCE(VIAATUAL, 0) + 1
     WHERE NUMMATRIC = PNUMMATRIC AND CATEGORIA = PCATEG
    RETURNING CODUSUARIO, VIAATUAL INTO usuario, via;
    IF usuario IS NULL THEN
        RAISE EXCEPTION 'Matrícula % não encontrada', PNUMMATRIC USING ERRCODE = 'P0002';
    END IF;
    INSERT INTO ACCS_VIASCARTEIRA (CODUSUARIO, CATEGORIA, NUMMATRIC, VIA, TIPOOPER)
    VALUES (usuario, PCATEG, PNUMMATRIC, via, PTIPOOPER);
    RETURN via;
END $$;
