/*
 * Shared helpers for the organisation screens: reading dates out of variants, filling unit and
 * sector lists, limiting SQL to the user's campus and mirroring dataset columns in read-only
 * fields. The campus rule comes from the session: an administrator is unrestricted, and other
 * users are tied to their CodUnidade. The value -1 stands for all units, both in the unit list and
 * in the sector query.
 */
#include "organisation/comum.h"

#include "data/dberro.h"
#include "data/sessao.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QToolBar>

namespace rh::organizacao {

// Reduces a database value to its day, whether it arrives as a date, a timestamp or text. Null or
// unreadable input gives an invalid QDate, so callers test isValid().
QDate dia(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Ten characters are the date part of ISO text: "2024-03-05 10:20:00" is read as 2024-03-05.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString textoDia(const QVariant &v)
{
    const QDate d = dia(v);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}



// The "all units" row is offered only to an administrator who asks for it. Its code -1 puts it
// ahead of the positive codes in the ordering.
void preparaUnidades(DataSet &ds, bool comTodas)
{
    ds.close();
    ds.clearParams();
    if (sessao().administrador()) {
        ds.setSql(comTodas ? s("SELECT CODUNIDADE, NOME, SIGLA FROM (SELECT -1 AS CODUNIDADE, "
                               "'TODAS AS UNIDADES' AS NOME, 'TODAS AS UNIDADES' AS SIGLA UNION ALL "
                               "SELECT CODUNIDADE, NOME, SIGLA FROM ZENT_UNIDADES) u ORDER BY CODUNIDADE")
                           : s("SELECT CODUNIDADE, NOME, SIGLA FROM ZENT_UNIDADES ORDER BY CODUNIDADE"));
    } else {
        ds.setSql(s("SELECT CODUNIDADE, NOME, SIGLA FROM ZENT_UNIDADES WHERE CODUNIDADE = :CODUNIDADE"));
        ds.setParam(s("CODUNIDADE"), sessao().CodUnidade);
    }
    ds.open();
}

void preparaSetores(DataSet &ds, int codUnidade)
{
    ds.close();
    ds.clearParams();
    QString sql = s("SELECT * FROM ZENT_VW_SETORES WHERE SITUACAO='ATIVO'");
    if (codUnidade != -1) {
        sql += s(" AND CODUNIDADE = :CODUNIDADE");
        ds.setParam(s("CODUNIDADE"), codUnidade);
    }
    ds.setSql(sql + s(" ORDER BY DESCRICAO2"));
    ds.open();
}

void preencheCombo(QComboBox *c, const DataSet &ds, const QString &chave, const QString &texto)
{
    // Without the blocker, clearing and filling would send index changes to connected slots, as Qt
    // selects the first item added to an empty combo.
    const QSignalBlocker b(c);
    c->clear();
    for (int r = 0; r < ds.recordCount(); ++r)
        c->addItem(ds.value(r, texto).toString(), ds.value(r, chave));
    c->setCurrentIndex(-1);
}

int unidadeRestrita() { return sessao().administrador() ? -1 : sessao().CodUnidade; }

QString soServidoresDaUnidade(const QString &coluna)
{
    if (sessao().administrador())
        return {};
    return s(" AND ") + coluna + s(" IN (SELECT CODSERVIDOR FROM ZENT_SERVIDORES WHERE CODUNIDADE = ") +
           QString::number(sessao().CodUnidade) + s(")");
}

// Returns a condition to append to SQL that already has a WHERE, hence the leading AND. For campus
// 3 it limits the column to the sectors with CODUNIDADE = 3; for an administrator it is empty.
QString soSetoresDaUnidade(const QString &colunaSetor)
{
    if (sessao().administrador())
        return {};
    return s(" AND ") + colunaSetor + s(" IN (SELECT CODSETOR FROM ZENT_SETORES WHERE CODUNIDADE = ") +
           QString::number(sessao().CodUnidade) + s(")");
}

QAction *botaoBarra(QToolBar *barra, const QString &texto, const QString &dica)
{
    QAction *a = barra->addAction(texto);
    if (!dica.isEmpty())
        a->setToolTip(dica);
    return a;
}

} // namespace rh::organizacao

#include <QLineEdit>

namespace rh::organizacao {

// Keeps the field in step with the dataset through its signals. The lambda holds a reference to
// the dataset, and the field is the connection context, so the link ends when either is destroyed.
void mostraNoCampo(QLineEdit *w, DataSet &ds, const QString &campo)
{
    w->setReadOnly(true);
    auto atualiza = [w, &ds, campo] {
        // A closed dataset, no current row or an unknown column shows as blank text.
        w->setText(ds.isOpen() && ds.recNo() >= 0 && ds.hasField(campo) ? ds.asString(campo) : QString());
        w->setCursorPosition(0);
    };
    QObject::connect(&ds, &DataSet::linhaAtualMudou, w, atualiza);
    QObject::connect(&ds, &DataSet::afterOpen, w, atualiza);
    QObject::connect(&ds, &DataSet::afterCancel, w, atualiza);
    QObject::connect(&ds, &DataSet::afterClose, w, atualiza);
    QObject::connect(&ds, &DataSet::valorMudou, w, atualiza);
    QObject::connect(&ds, &DataSet::afterPost, w, atualiza);
    // The first call fills the field at once, since the dataset may already be open.
    atualiza();
}

} // namespace rh::organizacao
