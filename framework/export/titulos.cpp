/*
 * Turns column names into readable Portuguese captions. The overload taking a field decides first
 * whether the field's own title counts; if it does not, the name goes to the other overload, which
 * consults a fixed table and otherwise builds words from the name itself. The table is built once,
 * on first use, and only read afterwards, so calls need no set-up or order.
 */
#include "framework/export/titulos.h"

#include <QHash>

namespace rh {

namespace {

// Returns a reference to the one table, which lets a caller compare iterators from separate calls;
// returning a copy would break that.
const QHash<QString, QString> &titulos()
{
    static const QHash<QString, QString> t = [] {
        // Keys must be upper case, because the lookup upper-cases the name first; a key with a
        // lower-case letter would never match. Captions may repeat: DTNASC and DATANASCIMENTO
        // share one, so a caption does not identify its column.
        const char *pares[][2] = {
            {"NUMMATRIC", "Matrícula"},
            {"NOME", "Nome"},
            {"AGENCIA", "Agência"},
            {"BAIRRO", "Bairro"},
            {"BANCO", "Banco"},
            {"CARGAHORARIA", "Carga Horária"},
            {"CATEGORIASERVIDOR", "Categoria"},
            {"CATEG", "Categoria"},
            {"CATEGSERVIDOR", "Cód. Categoria"},
            {"CEP", "CEP"},
            {"CELULAR", "Celular"},
            {"CIDADE", "Cidade"},
            {"CIDADENASC", "Cidade de Nascimento"},
            {"CONTA", "Conta"},
            {"CONJUGE", "Cônjuge"},
            {"CPF", "CPF"},
            {"DESCRCARGO", "Cargo"},
            {"DTNASC", "Data de Nascimento"},
            {"DTEMISSAO", "Emissão da Identidade"},
            {"DTADMISSAO", "Data de Admissão"},
            {"DTADM_SERVPUBL_FED", "Admissão no Serviço Público Federal"},
            {"DATACASAMENTO", "Data do Casamento"},
            {"ENDERECO", "Endereço"},
            {"COMPLEMENTO", "Complemento"},
            {"EMAIL", "E-mail"},
            {"EMAIL_ALTERNATIVO", "E-mail Alternativo"},
            {"ESCOLARIDADE", "Escolaridade"},
            {"ESTADONASC", "UF de Nascimento"},
            {"ESTADO", "UF"},
            {"ESTADOCIVIL", "Estado Civil"},
            {"FONERES", "Telefone"},
            {"IDADE", "Idade"},
            {"IDENTIDADE", "Identidade"},
            {"ORGAOEMISSOR", "Órgão Emissor"},
            {"NACIONALIDADE", "Nacionalidade"},
            {"NACIONALIDADE_DESC", "Nacionalidade"},
            {"NOMEPAIS", "País"},
            {"NOMESETOR", "Setor"},
            {"IDENTSETOR", "Sigla do Setor"},
            {"MAE", "Mãe"},
            {"PAI", "Pai"},
            {"PISPASEP", "PIS/PASEP"},
            {"CERTMILITAR", "Certificado Militar"},
            {"TITELEITOR", "Título de Eleitor"},
            {"DTEMISTITELEITORAL", "Emissão do Título"},
            {"ZONAELEITORAL", "Zona Eleitoral"},
            {"SECAOELEITORAL", "Seção Eleitoral"},
            {"DEDICEXCLUSIVA", "Dedicação Exclusiva"},
            {"SEXO", "Sexo"},
            {"SITUACAO", "Cód. Situação"},
            {"SITUACAOSERVIDOR", "Situação"},
            {"TIPOSANGUINEO", "Tipo Sanguíneo"},
            {"UNIDADE", "Unidade"},
            {"CODUNIDADE", "Cód. Unidade"},
            {"CLASSE", "Classe"},
            {"PADRAO", "Padrão"},
            {"NIVEL", "Nível"},
            {"MESNASC", "Mês de Nascimento"},
            {"NOMEPLANO", "Plano de Saúde"},
            {"QTD", "Quantidade"},
            {"NOMEDEPENDENTE", "Nome do Dependente"},
            {"DATANASCIMENTO", "Data de Nascimento"},
            {"GRAUPARENTESCO", "Parentesco"},
            {"DTINIBENEFICIO", "Início do Benefício"},
            {"DTFINBENEFICIO", "Fim do Benefício"},
            {"DTSAIDA", "Data de Saída"},
            {"DTPOSSE", "Data da Posse"},
            {"DESCRICAO", "Descrição"},
            {"NOME_INSTITUICAO", "Instituição"},
            {"SIGLA_INSTITUICAO", "Sigla da Instituição"},
            {"DATAINICIO", "Data de Início"},
            {"DATAFINAL", "Data Final"},
        };
        QHash<QString, QString> h;
        // A column listed twice would keep its last caption, since insert replaces the earlier
        // value. The accented literals are decoded as UTF-8, so the file must stay in that
        // encoding.
        for (const auto &p : pares)
            h.insert(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]));
        return h;
    }();
    return t;
}

} // namespace

QString tituloDoCampo(const QString &nome)
{
    const QString chave = nome.toUpper();
    // Only the whole name matches: "dtnasc" finds its caption, while "DTNASC_2" falls through and
    // becomes "Dtnasc 2".
    const auto it = titulos().constFind(chave);
    if (it != titulos().constEnd())
        return *it;
    // Words, each capitalised.
    QStringList palavras = chave.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // The name is already upper case, so only the letters after the first need changing.
    for (QString &p : palavras)
        p = p.left(1) + p.mid(1).toLower();
    // An empty name, or one made only of underscores, leaves no words and comes back as it was
    // given.
    return palavras.isEmpty() ? nome : palavras.join(QLatin1Char(' '));
}

QString tituloDoCampo(const Field &f)
{
    // A title differing from the name only in case counts as none: DTNASC titled "DtNasc" becomes
    // "Data de Nascimento".
    if (f.title.isEmpty() || f.title.compare(f.name, Qt::CaseInsensitive) == 0)
        return tituloDoCampo(f.name);
    return f.title;
}

} // namespace rh
