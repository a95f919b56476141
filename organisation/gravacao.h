#pragma once
// The writes of assignments and head terms that need more than one row, and the checks
// that keep their history whole, as plain functions over a connection (the windows call
// them inside their transaction; the benchmark and the tests call them directly).
//
// Every change of a servant's assignments first locks the servant's row, and every change
// of head terms first locks the terms it may touch, always in code order: two changes of
// the same history then run one after the other, and the checks made after the lock see
// what the other one committed. The database refuses whatever still gets through.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace rh {

class Conexao;

namespace lotacao {

// Locks the rows of the servants (ZENT_SERVIDORES) in code order until the transaction
// ends. `unidade` -1: any campus; otherwise only servants of that campus are locked.
// Returns the codes locked.
QList<int> travaServidores(Conexao &con, const QList<int> &codServidores, int unidade);

// Why a posting of the servant from `inicio` to `fim` (invalid: still open) is refused
// (empty: allowed): it would end before it starts, or overlap another of the servant's
// postings; the rows `ignorar` are left out (the row itself, the row a relocation closes).
// The texts name the field in the window's message form.
QString recusaPeriodo(Conexao &con, int codServidor, const QDate &inicio, const QDate &fim,
                      const QList<int> &ignorar);
// Why a relocation of the servant starting on `inicio` is refused (empty: allowed): the
// servant's current assignment started after that day.
QString recusaRelotacao(Conexao &con, int codServidor, const QDate &inicio);
// The servant's open assignment (0 when none).
int lotacaoAtual(Conexao &con, int codServidor);
// Closes the servant's open assignment, if any, on `fim` (situation "I").
void fechaLotacaoAtual(Conexao &con, int codServidor, const QDate &fim);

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
    int unidadeSessao = -1;     // a restricted user's campus: only its servants are moved (-1: any)
};

// Moves the servants of the chosen rows, each once, in a few set-based statements inside
// one transaction (all or nothing): their current assignments are closed on the transfer
// date, a new current assignment in the destination sector starts the following day, and
// their campus becomes the destination's. Returns the number of servants moved. Throws
// ErroTransferencia (naming a servant) or DbError.
int transfereServidores(Conexao &con, const Transferencia &t);

} // namespace lotacao

namespace chefia {

// Locks, in code order, the term `codResponsavel` (0: none) and the active terms of the
// sector and of the servant (0: none). With `unidade` other than -1, false when the term
// is not of a sector of that campus.
bool travaChefias(Conexao &con, int codResponsavel, int codSetor, int codUsuario, int unidade);
// Why a term of the sector from `inicio` (invalid: no entry date) to `fim` (invalid: still
// running) is refused (empty: allowed): it would end before it starts or overlap another
// term of the sector; the terms `ignorar` are left out.
QString recusaPeriodo(Conexao &con, int codSetor, const QDate &inicio, const QDate &fim, const QList<int> &ignorar);
// The active term of the sector, and the sector the servant actively heads (0 when none).
int chefiaAtivaDoSetor(Conexao &con, int codSetor);
int setorChefiadoPor(Conexao &con, int codUsuario);
// Ends the head term `codResponsavel` on `fim` ("DESLIGADO"); refused when it is no
// longer active (another user ended it first).
void encerraChefia(Conexao &con, int codResponsavel, const QDate &fim);

} // namespace chefia

} // namespace rh
