#pragma once
// CursorLinhas: the rows of a query streamed from the server through a server-side
// cursor on the program's connection, a batch at a time, as a report's data pipe.
// Values are converted by their column type as every other read of the connection
// (a `date` on a daylight-saving start day stays that day), each when a row's field is
// first read, and no more than one batch is held on the client, whatever the length of
// the list (a row kept by its reader keeps its batch).
//
//     CursorLinhas linhas(conexao, sql, params, 2000, true);
//     if (linhas.vazio()) ...;
//     medidas = mede(linhas);   // one pass
//     linhas.volta();           // the same rows again, without running the query again
//     doc = relatorio.render(linhas);
//     linhas.fecha();
//
// A cursor lives inside a transaction: it takes the connection's transaction guard, so
// inside an open edit it is a savepoint of that edit (nothing of the edit is committed
// or lost), outside it is a transaction of its own. fecha() ends it; a cursor destroyed
// without fecha() (an error, a refusal) rolls its guard back, so the connection is left
// as it was found. Server errors are thrown as DbError. (The server runs a cursor's
// query without parallel workers; reading it twice costs only the second transfer, and
// nothing at all when the rows fit in what a scroll cursor keeps of its first pass.)
#include "data/conexao.h"
#include "platform/report/rowsource.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace rh {

class CursorLinhas : public report::RowSource
{
public:
    // Declares the cursor and reads its first batch (one wait for the server).
    // `rolavel`: a scroll cursor, so volta() can read the rows again.
    CursorLinhas(Conexao &c, const QString &sql, const QVariantMap &params = {}, int lote = 2000,
                 bool rolavel = false);
    ~CursorLinhas() override;
    CursorLinhas(const CursorLinhas &) = delete;
    CursorLinhas &operator=(const CursorLinhas &) = delete;

    // Next row (field names upper case); false after the last one.
    bool fetch(report::Row &row) override;
    // Whether the query found no row.
    bool vazio() const { return m_vazio; }
    // Back before the first row (scroll cursors only).
    void volta();
    // Closes the cursor and ends its transaction (or releases its savepoint).
    void fecha();

    // The columns of the query, as the server described them.
    const QList<pg::Coluna> &colunas() const { return m_colunas; }
    // Rows handed out since the cursor was declared or last rewound.
    qint64 lidas() const { return m_lidas; }
    // Batches asked of the server since the cursor was declared (diagnostics and tests).
    int lotesLidos() const { return m_lotes; }

private:
    void recebe(const pg::Resultado &r);
    void usa(const pg::Resultado &r);
    void leLote();
    void verificaAberto() const;

    Conexao &m_c;
    std::optional<TransacaoGuard> m_guarda;
    int m_numero = 0;
    QString m_nome;
    QString m_fetch;
    int m_lote;
    bool m_rolavel;
    int m_geracao = 0;
    pg::Resultado m_dados;     // the batch held
    std::shared_ptr<const report::RawRows> m_bruto; // the same, as the rows handed out read it
    int m_pos = 0;             // next row of the batch
    QList<pg::Coluna> m_colunas;
    std::shared_ptr<report::FieldIndex> m_indice;
    qint64 m_lidas = 0;
    int m_lotes = 0;
    bool m_vazio = false;
    bool m_soPrimeiro = true;  // the batch held is the first one (it may hold every row)
    bool m_ultimo = false;     // the batch held is the last one
    bool m_aberto = false;
    // A scroll cursor keeps the batches of its first pass while they are small, so a
    // second pass reads them again from memory instead of from the server.
    std::vector<pg::Resultado> m_guardados;
    qint64 m_celulasGuardadas = 0;
    bool m_guardando = false;
    int m_proximoGuardado = -1; // >= 0 while a second pass reads the kept batches
};

} // namespace rh
