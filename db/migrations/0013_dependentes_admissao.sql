-- The dependents view also carries the holder's admission date, so that the
-- admission period chosen in the report windows applies to the holder as the
-- other conditions do (new column at the end: CREATE OR REPLACE keeps the rest).
CREATE OR REPLACE VIEW ZENT_VW_DEPENDENTES AS
SELECT
    u.NUMMATRIC,
    u.NOME,
    ZENT_FuncEndereco(u.ENDERECO, u.COMPLEMENTO) AS ENDERECO,
    u.BAIRRO,
    u.CIDADE,
    u.ESTADO,
    u.CEP,
    s.CATEGSERVIDOR,
    s.SITUACAO,
    u.SEXO,
    s.CODUNIDADE,
    d.NOMEDEPENDENTE,
    d.DATANASCIMENTO,
    date_part('month', d.DATANASCIMENTO)::integer AS MESNASC,
    ZENT_FuncIdade(u.DTNASC) AS IDADE,
    d.GRAUPARENTESCO,
    ZENT_FuncGrauParentesco(d.GRAUPARENTESCO) AS GRAU,
    d.DEPIMPOSTORENDA,
    s.DTADMISSAO
FROM ZENT_DEPENDENTES d
JOIN ZENT_USUARIOS u ON u.CODUSUARIO = d.CODSERVIDOR
JOIN ZENT_SERVIDORES s ON s.CODSERVIDOR = d.CODSERVIDOR;
