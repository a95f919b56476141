/*
 * Supplies the base report window with a query of one row per schooling record and with the layout
 * that prints it. The SQL joins each record to its servant, level, institution, area and city and
 * turns codes into display text, so the layout gets ready-made columns. The base continues that
 * SQL with its own conditions and order, and ppReport builds the layout from the filter labels.
 */
#include "reports/trelformacao.h"

#include "reports/layoutscatalogo2.h"

namespace rh {

namespace {
QString s(const char *t)
{
    return QString::fromUtf8(t);
}
} // namespace

// The inner joins drop a record whose level or servant has no match; institution, area and city
// are left joins and may come back null. Name and acronym come from GER_IES when it matches,
// otherwise from the record itself. DES_AREA takes the first text present: an AREA of two blanks
// is trimmed to an empty text, becomes null through NULLIF and gives way to CN.DESCRICAO, then to
// OC.DESCRICAO.
QString TFormRelRelFormacao::sqlFormacao()
{
    // The joined rows are read as one derived table, so that the base's
    // conditions (NOME, SITUACAO, CODUNIDADE, DTADMISSAO...) and its ORDER BY
    // name the servant's columns without ambiguity: the institution has a NOME
    // too. A registered institution is one the record points to and that exists.
    return s("SELECT * FROM (SELECT "
             "SV.CODUSUARIO, SV.NOME, SV.NUMMATRIC, SV.EMAIL, SV.EMAIL_ALTERNATIVO, SV.DTNASC, SV.SEXO, SV.MAE, "
             "SV.NACIONALIDADE, SV.ESTADONASC, SV.CIDADENASC, SV.CPF, SV.ENDERECO, SV.BAIRRO, "
             "SV.CIDADE AS CIDADE_RES, SV.ESTADO AS ESTADO_RES, SV.CEP, SV.SITUACAO, SV.SITUACAOSERVIDOR, "
             "SV.CATEGSERVIDOR, SV.NOMESETOR, SV.CODUNIDADE, SV.UNIDADE, SV.CARGAHORARIA, SV.DTADMISSAO, "
             "CASE WHEN IES.CODIES IS NULL THEN 'Não' ELSE 'Sim' END AS INSTITUICAO_CADASTRADA, "
             "CASE WHEN IES.CODIES IS NULL THEN E.INSTITUICAO ELSE IES.NOME END AS NOME_INSTITUICAO, "
             "CASE WHEN IES.CODIES IS NULL THEN E.SIGLA_INSTITUICAO ELSE IES.SIGLA END AS SIGLA_INSTITUICAO, "
             "CI.CIDADE, CI.SIGLAESTADO, "
             "CASE IES.TIPO WHEN 'E' THEN 'Estrangeiro' WHEN 'G' THEN 'Graduação' WHEN 'P' THEN 'Pós-Graduação' "
             "ELSE IES.TIPO END AS TIPO_INSTITUICAO_CADASTRADA, "
             "ES.DESCRICAO AS ESCOLARIDADE, ES.ORDEM, IES.CODMEC, "
             "CASE WHEN COALESCE(btrim(E.AREA), '') = '' THEN 'Sim' ELSE 'Não' END AS AREA_CADASTRADA, "
             "COALESCE(NULLIF(btrim(E.AREA), ''), CN.DESCRICAO, OC.DESCRICAO) AS DES_AREA, "
             "CASE WHEN CN.CODAREACNPQ IS NULL THEN OC.CODIGOAREAOCDE ELSE CAST(CN.CODIGOAREA AS varchar) END "
             "AS CODIGOAREA, "
             "E.DT_INICIOTITULACAO, E.DT_TERMINOTITULACAO, E.DT_OBTENCAOTITULACAO, "
             "CASE WHEN E.RECONHECIDO_CAPES = 'S' THEN 'Sim' ELSE 'Não' END AS RECONHECIDO_CAPES "
             "FROM RECH_ESCOLARSERVIDORES E "
             "JOIN RECH_ESCOLARIDADES ES ON ES.CODESCOLARIDADE = E.CODESCOLARIDADE "
             "JOIN ZENT_VW_SERVIDORES SV ON SV.CODUSUARIO = E.CODSERVIDOR "
             "LEFT JOIN GER_IES IES ON IES.CODIES = E.CODIES "
             "LEFT JOIN GER_AREASCNPQ CN ON CN.CODAREACNPQ = E.CODAREACNPQ "
             "LEFT JOIN GER_AREASOCDE OC ON OC.CODAREAOCDE = E.CODAREAOCDE "
             "LEFT JOIN GER_CIDADES CI ON CI.CODCIDADES = E.CODCIDADE"
             ") F where 0=0");
}

TFormRelRelFormacao::TFormRelRelFormacao(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(s("TFormRelRelFormacao"));
    setWindowTitle(s("Relatório de Formação de Servidores"));
    Query.setSql(sqlFormacao());
    Query.defineField(s("NUMMATRIC"), s("Matrícula"));
    Query.defineField(s("NOME"), s("Nome"));
    Query.defineField(s("ESCOLARIDADE"), s("Escolaridade"));
    Query.defineField(s("NOME_INSTITUICAO"), s("Instituição"));
    // Starts with a comma because it continues an ORDER BY that the base has begun.
    OrderBy = s(", ORDEM, DT_OBTENCAOTITULACAO");
    // The labels are read when the lambda runs, not when the window is built, so they match the
    // filters of that run.
    ppReport = [this] { return catalogo::formacao({ppLabelCategoriaX, ppLabelSituacaoX, ppLabelSexoX, {}}); };
    // Its rows are read only by the report: streamed.
    setLinhasEmFluxo(true);
}

} // namespace rh
