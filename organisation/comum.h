#pragma once
// Small helpers shared by the organisation windows: texts, dates, errors and
// the campus and sector lists each window keeps for itself (the shared lists of
// the data module are left as other windows expect them).
#include "data/dataset.h"
#include "data/util.h"

#include <QDate>
#include <QString>
#include <exception>

class QComboBox;
class QToolBar;
class QAction;
class QWidget;

namespace rh::organizacao {

inline QString s(const char *t) { return QString::fromUtf8(t); }

// The day of a date or date-time value; invalid for null.
QDate dia(const QVariant &v);
// dd/mm/yyyy, empty for null.
QString textoDia(const QVariant &v);
// Campus list: "TODAS AS UNIDADES" (-1) then every campus by code for profile "A";
// only the current campus for any other profile. Columns CODUNIDADE, NOME, SIGLA.
void preparaUnidades(DataSet &ds, bool comTodas = true);
// Active sectors of one campus (-1: of every campus) ordered by DESCRICAO2.
void preparaSetores(DataSet &ds, int codUnidade);
// Fills a drop-down with a column of the list, each item carrying its key.
void preencheCombo(QComboBox *c, const DataSet &ds, const QString &chave, const QString &texto);

// For a profile other than "A": the condition (" AND ...") that keeps `coluna` (a servant's
// code) to the servants of the current campus, or `colunaSetor` (a sector's code) to its
// sectors; empty for profile "A". Only the session's campus code reaches the text.
QString soServidoresDaUnidade(const QString &coluna);
QString soSetoresDaUnidade(const QString &colunaSetor);
// The campus a restricted user works in, -1 for profile "A".
int unidadeRestrita();

// A tool button with a caption (the toolbars of these windows show texts).
QAction *botaoBarra(QToolBar *barra, const QString &texto, const QString &dica = {});

} // namespace rh::organizacao

class QLineEdit;

namespace rh::organizacao {
// A read-only box that shows a field of the current row of a list whenever it moves or changes.
void mostraNoCampo(QLineEdit *w, DataSet &ds, const QString &campo);
} // namespace rh::organizacao
