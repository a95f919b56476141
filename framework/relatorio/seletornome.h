#pragma once
// A name picker of the report windows: an editable combo that, a short pause after
// the user stops typing (at once when asked), shows the names beginning with the
// typed text, read from the server a few at a time. Nothing is read before the user
// types. A range picker offers "TODOS OS SERVIDORES" (registration -1) as its first
// row when the text is empty or begins it, and starts on it.
#include "framework/relatorio/buscanomes.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QComboBox;
class QCompleter;
class QStandardItemModel;

namespace rh {

class Conexao;

class SeletorNome : public QObject
{
    Q_OBJECT
public:
    static constexpr int PAUSA_MS = 250;

    SeletorNome(QComboBox *cb, Conexao &conexao, bool comTodos, QObject *parent = nullptr);

    QComboBox *combo() const { return m_cb; }
    QCompleter *completer() const { return m_completer; }
    buscanomes::Fonte fonte() const { return m_fonte; }
    // Another list (servants or pensioners): the picker starts over.
    void setFonte(buscanomes::Fonte fonte);
    // Back to the first state: "TODOS OS SERVIDORES" on a range picker, empty otherwise.
    void reinicia();
    // Searches the text now (the pause is skipped) and shows what it found in the list;
    // an item whose name is exactly the text becomes the chosen one. Throws DbError.
    void pesquisa(const QString &texto);
    // Searches the current text now when the list does not answer it yet.
    void atualiza();
    // The name the user chose: the row highlighted in the open list, the chosen item, the
    // only name found or the one written exactly as the text. None when the text leaves
    // several names possible (the list is then shown to choose from).
    std::optional<buscanomes::Nome> escolhido();
    void escondeLista();

private:
    void aposPausa();
    void preenche(const QList<buscanomes::Nome> &lista, const QString &texto);
    buscanomes::Nome nomeDaLinha(int linha) const;
    bool emDia() const;

    QComboBox *m_cb;
    Conexao &m_con;
    bool m_comTodos;
    buscanomes::Fonte m_fonte = buscanomes::Fonte::Servidores;
    QStandardItemModel *m_modelo;
    QCompleter *m_completer;
    QTimer m_pausa;
    // The text the list answers.
    QString m_pesquisado;
};

} // namespace rh
