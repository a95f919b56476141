#pragma once
// Field rules of the health operator's fixed-width remittance file. Every value
// becomes plain ASCII: widths are counted in characters (code points) after
// Unicode normalisation, so what the operator reads matches what was stored.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>

namespace rh::geap {

// Text field: NFC, CR/LF/TAB as blanks, cut or padded with blanks to `largura`
// characters, accented letters by their base letter (case kept), then every
// character other than 0-9, A-Z, a-z as a blank.
QString texto(const QVariant &valor, int largura);

// Numeric field: the value's decimal text without its dots; anything else than
// the digits 0-9 makes it empty; padded on the left with zeros to `largura`.
// A longer value is returned whole (so the caller can refuse it): check with cabe().
QString numerico(const QVariant &valor, int largura);
bool cabe(const QVariant &valor, int largura);

// Date as YYYYMMDD; an empty date is 18991230.
QString data(const QVariant &valor);

// The same three rules for a value as the server's text form gives it (UTF-8; a date
// in ISO form; empty for a null), appended to a record being built. They give the
// bytes of the functions above, without the detour through QVariant and QString for
// the plain ASCII values that make most of a file.
void acrescentaTexto(QByteArray &registro, QByteArrayView utf8, int largura);
// False when the value is longer than its field (it is appended whole all the same).
bool acrescentaNumerico(QByteArray &registro, QByteArrayView texto, int largura);
void acrescentaData(QByteArray &registro, QByteArrayView texto);

// Sequence part of the file name: at least two digits.
QString sequencia(int numero);

// "GEAPEP_" + sigla + "_" + YYYYMM + sequence + ".TXT"
QString nomeArquivo(const QString &sigla, const QDate &dataServidor, int numero);

} // namespace rh::geap
