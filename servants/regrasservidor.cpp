/*
 * Supplies the coded lists and small decisions behind the servant record as plain functions over
 * values. The list functions build a new list on each call, pairing the shown text with the code
 * to store. The others test a situation code, derive a login or a date, or find the first missing
 * entry.
 */
#include "servants/regrasservidor.h"

#include "data/util.h"

namespace rh::servidor {

namespace {
QString s(const char *t) { return QString::fromUtf8(t); }
} // namespace

// Codes 1 and 2 must agree with kEstadoCivilSolteiro and kEstadoCivilCasado.
Itens estadosCivis()
{
    return {{s("Solteiro"), 1}, {s("Casado"), 2},       {s("Separado Judicialmente"), 3}, {s("Divorciado"), 4},
            {s("Viúvo"), 5},    {s("União Estável"), 6}, {s("Não Informado"), 7}};
}

Itens nacionalidades()
{
    return {{s("Brasileiro Nato"), 1}, {s("Brasileiro Naturalizado"), 2}, {s("Equiparado"), 3}, {s("Estrangeiro"), 4}};
}

Itens categorias()
{
    return {{s("PROFESSOR"), s("P")},
            {s("TÉCNICO ADMINISTRATIVO"), s("T")},
            {s("PROFESSOR CAIXA ESCOLAR"), s("C")},
            {s("PROFESSOR SUBSTITUTO"), s("S")},
            {s("PROFESSOR EXTERNO"), s("E")},
            {s("PROFESSOR TEMPORÁRIO"), s("R")}};
}

Itens cargasHorarias() { return {{s("20 h"), 20}, {s("25 h"), 25}, {s("30 h"), 30}, {s("40 h"), 40}, {s("DE"), 99}}; }

Itens grausParentesco()
{
    return {{s("filho(a)"), s("FIL")}, {s("enteado(a)"), s("ENT")}, {s("mãe"), s("MÃE")},    {s("pai"), s("PAI")},
            {s("sobrinho(a)"), s("SOB")}, {s("sogra"), s("SGA")},    {s("sogro"), s("SGO")},  {s("Conjuge"), s("CON")},
            {s("Neto (a)"), s("NET")},    {s("União Estável"), s("UNI")}};
}

QStringList estados()
{
    return s("AC AL AM AP BA CE DF ES FN GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO")
        .split(QLatin1Char(' '));
}

// "3" and "S" are also listed in situacaoSaida(), so one code can belong to both groups. The
// comparison is case-sensitive.
bool situacaoCedido(const QString &codigo)
{
    static const QStringList c = {s("7"), s("8"), s("R"), s("3"), s("S")};
    return c.contains(codigo);
}

bool situacaoSaida(const QString &codigo)
{
    static const QStringList c = {s("I"), s("Q"), s("C"), s("E"), s("S"), s("3"), s("F"), s("H")};
    return c.contains(codigo);
}

QString loginDoNome(const QString &nome)
{
    const QString n = nome.trimmed();
    const qsizetype primeiro = n.indexOf(QLatin1Char(' '));
    const qsizetype ultimo = n.lastIndexOf(QLatin1Char(' '));
    // A single word serves as both parts: "Ana" gives "ana.ana".
    const QString inicio = primeiro < 0 ? n : n.left(primeiro);
    const QString fim = ultimo < 0 ? n : n.mid(ultimo + 1);
    return SemAcentos(inicio + QLatin1Char('.') + fim).toLower();
}

// 728 days in all, so an admission on 2023-01-01 gives 2024-12-29.
QDate limiteVigencia(const QDate &admissao) { return admissao.addDays(364).addDays(364); }

// The order of the list decides which message is reported when several texts are empty.
QString primeiraFalta(const QList<QPair<QString, QString>> &mensagemETexto)
{
    for (const auto &p : mensagemETexto) {
        if (p.second.trimmed().isEmpty())
            return p.first;
    }
    return {};
}

} // namespace rh::servidor
