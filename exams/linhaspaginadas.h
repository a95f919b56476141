#pragma once
// LinhasPaginadas: the rows of a query for a read-only grid, read a page at a time.
// The server keeps the whole result in a cursor held across transactions; the window
// keeps only the few pages last looked at, so a list of 100,000 rows costs the
// program what a few hundred do. Opening costs one wait for the server (the cursor,
// the number of rows and the first page travel together); each page scrolled to
// costs one more.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantMap>

#include "platform/pg/pg.h"

namespace rh {

class Conexao;

class LinhasPaginadas : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit LinhasPaginadas(Conexao &c, QObject *parent = nullptr);
    ~LinhasPaginadas() override;

    void setSql(const QString &sql) { m_sql = sql; }
    void setParam(const QString &nome, const QVariant &valor) { m_params.insert(nome, valor); }
    // The columns shown, in this order, each with its title.
    void setColunas(const QList<QPair<QString, QString>> &colunas);
    void setTamanhoPagina(int linhas) { m_tamanho = std::max(1, linhas); }
    void setPaginasGuardadas(int paginas) { m_maxPaginas = std::max(1, paginas); }

    // Declares the cursor and reads the number of rows and the first page. Throws DbError.
    void open();
    // Closes the cursor; the grid shows nothing.
    void close();
    bool isOpen() const { return m_aberto; }
    int recordCount() const { return m_total; }
    bool isEmpty() const { return m_total == 0; }
    // A value of a row (its page is read when it is not held). Throws DbError.
    QVariant value(int linha, const QString &campo);

    // Pages read from the server since opened, and pages held now (diagnostics, tests).
    int paginasLidas() const { return m_lidas; }
    int paginasGuardadas() const { return int(m_paginas.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    // The page (read when it is not held); a grid's paint asks through data(), which
    // must not throw, so it is const and the pages held are a cache.
    const pg::Resultado &pagina(int numero) const;
    void guarda(int numero, const pg::Resultado &r) const;
    void conheceColunas(const pg::Resultado &r);

    Conexao &m_c;
    QString m_sql;
    QVariantMap m_params;
    QList<QPair<QString, QString>> m_colunas;
    QList<int> m_indices; // column of the result for each column shown (-1: absent)
    QString m_nome;
    int m_tamanho = 500;
    int m_maxPaginas = 4;
    int m_total = 0;
    mutable int m_lidas = 0;
    int m_geracao = 0;
    bool m_aberto = false;
    mutable bool m_falhou = false; // a page could not be read: no further tries until reopened
    mutable QHash<int, pg::Resultado> m_paginas;
    mutable QList<int> m_recentes; // pages held, the most recently used last
};

} // namespace rh
