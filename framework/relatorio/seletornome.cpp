/*
 * Drives an editable combo whose rows come from the server while the user types. Each edit
 * restarts a short timer; when it runs out, atualiza searches if the list no longer answers the
 * text, and preenche rebuilds the rows. The combo and its completer share one model, and
 * m_pesquisado remembers which text that model answers, so the same text is not searched twice.
 * escolhido finally turns the state of list, combo and text into one person, searching first if
 * needed.
 */
#include "framework/relatorio/seletornome.h"

#include "data/conexao.h"
#include "framework/relatorio/montasqlrelatorio.h"
#include "platform/dialogs/dialogos.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace rh {

namespace {

QString todos() { return QString::fromUtf8(relatorio::TODOS_SERVIDORES); }

} // namespace

SeletorNome::SeletorNome(QComboBox *cb, Conexao &conexao, bool comTodos, QObject *parent)
    : QObject(parent), m_cb(cb), m_con(conexao), m_comTodos(comTodos), m_modelo(new QStandardItemModel(this))
{
    m_cb->setEditable(true);
    // Without this, pressing Enter would make the combo add the typed text to the model as a row
    // of its own, with no registration number.
    m_cb->setInsertPolicy(QComboBox::NoInsert);
    // Name, registration number.
    m_modelo->setColumnCount(2);
    m_cb->setModel(m_modelo);
    // The list shows what the server found, as it is: no filtering of its own on top
    // (it would hide "JOÃO" when "joao" was typed).
    m_completer = new QCompleter(m_modelo, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setMaxVisibleItems(12);
    // Namesakes are common among thousands of servants: the list shows each one's
    // registration number beside the name.
    auto *lista = new QTreeView;
    lista->setHeaderHidden(true);
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // setPopup also gives the view its model, so both columns exist when the resize modes are set
    // below. Setting them earlier would address columns the header does not have yet.
    m_completer->setPopup(lista);
    lista->header()->setStretchLastSection(false);
    lista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lista->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_cb->setCompleter(m_completer);
    m_pausa.setSingleShot(true);
    m_pausa.setInterval(PAUSA_MS);
    // Only the user's typing starts the pause; the texts the program sets do not.
    connect(m_cb->lineEdit(), &QLineEdit::textEdited, &m_pausa, qOverload<>(&QTimer::start));
    // A row picked in the list no longer stands once the user types again.
    connect(m_cb->lineEdit(), &QLineEdit::textEdited, this,
            [this] { m_completer->popup()->selectionModel()->clear(); });
    // The search may throw DbError, and a timer's call has no caller above it to handle that, so
    // it runs inside protege.
    connect(&m_pausa, &QTimer::timeout, this, [this] { protege([this] { aposPausa(); }); });
    reinicia();
}

void SeletorNome::setFonte(buscanomes::Fonte fonte)
{
    m_fonte = fonte;
    reinicia();
}

void SeletorNome::reinicia()
{
    // The timer is stopped first, or a search still waiting would run after the reset.
    m_pausa.stop();
    escondeLista();
    preenche({}, m_comTodos ? todos() : QString());
}

void SeletorNome::pesquisa(const QString &texto)
{
    // The search happens now, so the pending one is dropped. If busca throws, preenche is not
    // reached and the old rows and m_pesquisado stay as they were.
    m_pausa.stop();
    // A profile other than "A" picks among its campus's people only.
    preenche(buscanomes::busca(m_con, m_fonte, texto, buscanomes::unidadeDaSessao()), texto);
}

bool SeletorNome::emDia() const
{
    // A running timer means the text was edited since the last search.
    if (m_pausa.isActive())
        return false;
    const QString texto = m_cb->currentText();
    const int atual = m_cb->currentIndex();
    // The second test covers a picked row. After searching "jo" and picking "JOÃO SILVA" the text
    // differs from m_pesquisado, but it is the current item's own name and needs no search.
    return texto == m_pesquisado || (atual >= 0 && m_cb->itemText(atual) == texto);
}

void SeletorNome::atualiza()
{
    if (!emDia())
        pesquisa(m_cb->currentText());
}

void SeletorNome::aposPausa()
{
    atualiza();
    // The user may have moved to another field during the pause; the list must not open then.
    const bool foco = m_cb->hasFocus() || m_cb->lineEdit()->hasFocus();
    if (foco && m_modelo->rowCount() > 0) {
        m_completer->setCompletionPrefix(m_cb->currentText());
        m_completer->complete();
    } else {
        escondeLista();
    }
}

void SeletorNome::preenche(const QList<buscanomes::Nome> &lista, const QString &texto)
{
    QLineEdit *ed = m_cb->lineEdit();
    const int cursor = ed->cursorPosition();
    {
        // The model's changes move the combo's current item and text; what the user typed stays.
        const QSignalBlocker bloqueio(m_cb);
        m_modelo->removeRows(0, m_modelo->rowCount());
        auto linha = [this](int nummatric, const QString &nome) {
            auto *item = new QStandardItem(nome);
            item->setData(nummatric, Qt::UserRole);
            item->setEditable(false);
            auto *matricula = new QStandardItem(nummatric == -1 ? QString() : QString::number(nummatric));
            matricula->setEditable(false);
            matricula->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
            m_modelo->appendRow({item, matricula});
        };
        if (m_comTodos && (texto.isEmpty() || buscanomes::comecaCom(todos(), texto)))
            linha(-1, todos());
        for (const buscanomes::Nome &n : lista)
            linha(n.nummatric, n.nome);
        int escolha = -1;
        // This match is exact, unlike mesmoNome: "joao" does not select "JOÃO", so the typed text
        // is not rewritten under the user's hands. Among namesakes the first row wins.
        for (int r = 0; r < m_modelo->rowCount() && escolha < 0; ++r) {
            if (m_modelo->item(r)->text() == texto)
                escolha = r;
        }
        m_cb->setCurrentIndex(escolha);
        if (m_cb->currentText() != texto)
            m_cb->setEditText(texto);
    }
    // Replacing the text moves the cursor, so it goes back to where the user was typing, or to the
    // end of a shorter text.
    ed->setCursorPosition(std::min(cursor, int(texto.size())));
    m_pesquisado = texto;
}

buscanomes::Nome SeletorNome::nomeDaLinha(int linha) const
{
    const QStandardItem *item = m_modelo->item(linha);
    return {item->data(Qt::UserRole).toInt(), item->text()};
}

// Tries the surest evidence first: the row marked in the open list, the combo's current item, a
// name equal but for case and accents, then the only name found.
std::optional<buscanomes::Nome> SeletorNome::escolhido()
{
    auto escolhe = [this](int linha) {
        const QSignalBlocker bloqueio(m_cb);
        m_cb->setCurrentIndex(linha);
        // Recording the chosen name as already searched keeps emDia true, so the choice does not
        // set off another query.
        m_pesquisado = m_cb->currentText();
        return nomeDaLinha(linha);
    };
    // A row the user moved to in the open list.
    QAbstractItemView *lista = m_completer->popup();
    if (lista->isVisible()) {
        // The marked row must be read before the list is hidden, because escondeLista clears the
        // selection.
        const QModelIndexList marcadas = lista->selectionModel()->selectedIndexes();
        escondeLista();
        if (!marcadas.isEmpty()) {
            const auto *proxy = qobject_cast<const QAbstractProxyModel *>(m_completer->completionModel());
            // The popup shows the completer's proxy model, so its row has to be mapped back to a
            // row of m_modelo.
            const int linha = proxy ? proxy->mapToSource(marcadas.first()).row() : marcadas.first().row();
            if (linha >= 0 && linha < m_modelo->rowCount())
                return escolhe(linha);
        }
    }
    atualiza();
    const QString texto = m_cb->currentText();
    const int atual = m_cb->currentIndex();
    if (atual >= 0 && m_cb->itemText(atual) == texto)
        return nomeDaLinha(atual);
    int igual = -1;
    QList<int> achados;
    for (int r = 0; r < m_modelo->rowCount(); ++r) {
        if (nomeDaLinha(r).nummatric == -1 && m_comTodos)
            continue;
        achados << r;
        if (igual < 0 && buscanomes::mesmoNome(m_modelo->item(r)->text(), texto))
            igual = r;
    }
    // One result is enough even when the text is only its beginning: "joao sil" settles on "JOÃO
    // SILVA" if nobody else was found.
    if (igual < 0 && achados.size() == 1)
        igual = achados.first();
    if (igual >= 0)
        return escolhe(igual);
    // Several names begin with the text: the user chooses in the list.
    if (!achados.isEmpty() && (m_cb->hasFocus() || m_cb->lineEdit()->hasFocus())) {
        m_completer->setCompletionPrefix(texto);
        m_completer->complete();
    }
    return std::nullopt;
}

void SeletorNome::escondeLista()
{
    QAbstractItemView *lista = m_completer->popup();
    if (lista->isVisible())
        lista->hide();
    // The selection is cleared even when the list was already hidden, so an old mark cannot pass
    // for a choice when it next opens.
    lista->selectionModel()->clear();
}

} // namespace rh
