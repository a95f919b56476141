#pragma once
#include <QMessageBox>
#include <QString>
#include <QVariant>
#include <exception>

namespace rh {

class DataSet;

// Pads on the right with blanks to exactly `width` characters, or cuts to the first `width`.
QString AdicionaEspacos(const QString &texto, int width);
// Replaces the accented letters of Portuguese by their plain forms; other characters stay.
QString SemAcentos(const QString &texto);
// The program's rule for a plausible e-mail address.
bool EmailValido(const QString &texto);
// Shows which required fields of the data set are empty; false when any is.
bool CamposObrigatoriosPreenchidos(const DataSet &ds);
// The message CamposObrigatoriosPreenchidos shows (empty when nothing is missing).
QString mensagemCamposObrigatorios(const DataSet &ds);
// Question box titled "Confirmação" with Yes, No and Cancel.
QMessageBox::StandardButton Confirmacao(const QString &texto);
// The text a message shows for a failure: the server's, a validation's, or the exception's own.
QString textoDoErro(const std::exception &e);
// Closes the data set, sets one parameter and opens it again.
void reabre(DataSet &ds, const QString &param, const QVariant &valor);
// Upper case of the letters a to z only; accented letters stay as they are.
QString maiusculasAZ(const QString &texto);

} // namespace rh
