#pragma once
// The writes of assignments and head terms that need more than one row, as plain
// functions over a connection (the windows call them inside their transaction;
// the benchmark and the tests call them directly).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace rh {

class Conexao;
class TransacaoGuard;

namespace lotacao {

// Why a relocation of the servant starting on `inicio` is refused (empty: allowed): the
// servant's current assignment started after that day.
QString recusaRelotacao(Conexao &con, int codServidor, const QDate &inicio);
// Closes the servant's current assignment (every row still without an end, but `novaLotacao`)
// on `fim`, situation "I".
void fechaLotacaoAtual(Conexao &con, int codServidor, const QDate &fim, int novaLotacao);
// The deferred rules named are checked now, before the guard commits, when the guard
// runs inside another window's transaction (at its own commit the server checks them anyway).
void verificaRegras(Conexao &con, const TransacaoGuard &guarda, const QStringList &regras);

// Refusal of a bulk reassignment: the text names the servant; nothing was moved.
class ErroTransferencia : public std::runtime_error
{
public:
    explicit ErroTransferencia(const QString &texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

struct Transferencia
{
    QList<int> codLotacoes;   // rows chosen in the origin list (any row of each servant)
    int codSetorDestino = 0;
    int codUnidadeDestino = -1; // -1: the destination sector's own campus
    QDate data;                 // the current assignments end on this day; the new ones start the next
    QString portaria;
    QDate dataPortaria;
};

// Moves the servants of the chosen rows, each once, in a few set-based statements inside
// one transaction (all or nothing): their current assignments are closed on the transfer
// date, a new current assignment in the destination sector starts the following day, and
// their campus becomes the destination's. Returns the number of servants moved. Throws
// ErroTransferencia (naming a servant) or DbError.
int transfereServidores(Conexao &con, const Transferencia &t);

} // namespace lotacao

namespace chefia {
// Ends the head term `codResponsavel` on `fim` ("DESLIGADO"); refused when it is no
// longer active (another user ended it first).
void encerraChefia(Conexao &con, int codResponsavel, const QDate &fim);
} // namespace chefia

} // namespace rh
