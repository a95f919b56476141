/*
 * Lets the user move servants in bulk from one sector to another. Choosing a campus fills its
 * sector list, and choosing a sector runs the query behind the grid on that side. The origin grid
 * supplies the assignment codes and the lower boxes the destination, date and ordinance. The save
 * handler gathers them into one request for lotacao::transfereServidores and then reruns both
 * people queries. Nothing is written to the database from the grids themselves.
 */
#include "organisation/alteralotacaocompleta.h"

#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/grade.h"
#include "organisation/comum.h"
#include "organisation/gravacao.h"
#include "platform/dialogs/dialogos.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rh {

using namespace organizacao;

namespace {
// The people of a sector: every assignment row of the sector, current and closed, of
// servants in situation "A" or "T"; columns in the order the grid shows them.
const char *const sqlPessoas =
    "select NOMESERVIDOR, MATRICULA, CODLOTACAO, CODSERVIDOR, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, DTNASCIMENTO, "
    "CPF, TELEFONE, IDENTIDADE, ORGAOEMISSOR, NATURALIDADE, CODSETOR, NOMESETOR, DATAINICIO, DATAFINAL, SITUACAO, "
    "NRPORTARIA, DTPORTARIA, DTADMISSAO, RAMAL, SALA, ESTADOCIVIL, EMAIL, EMAIL_ALTERNATIVO, SITUACAO_SERVIDOR "
    "from RECH_VW_LOTACOES WHERE CODSETOR = :CODSETOR AND SITUACAO_SERVIDOR IN ('A','T') "
    "ORDER BY NOMESETOR,NOMESERVIDOR";
}

TFrmAlteraLotacaoCompleta::TFrmAlteraLotacaoCompleta(QWidget *parent)
    : QDialog(parent), QryUnidadesOrigem(TDM::instancia().conexao()), QrySetoresOrigem(TDM::instancia().conexao()),
      QryOrigem(TDM::instancia().conexao()), QryUnidadesDestino(TDM::instancia().conexao()),
      QrySetoresDestino(TDM::instancia().conexao()), QryDestino(TDM::instancia().conexao())
{
    setObjectName(s("TFrmAlteraLotacaoCompleta"));
    setWindowTitle(s("ALTERA LOTAÇÕES"));
    // The origin query must keep CODLOTACAO among its columns, because selecionadas() reads it to
    // say what is to be moved. The destination list is only looked at, so name and registration
    // number are enough there. Both wait for CODSETOR, which abrePessoas sets just before opening.
    QryOrigem.setSql(s(sqlPessoas));
    QryDestino.setSql(s("select NOMESERVIDOR, MATRICULA from RECH_VW_LOTACOES WHERE CODSETOR = :CODSETOR AND "
                        "SITUACAO_SERVIDOR IN ('A','T') ORDER BY NOMESETOR,NOMESERVIDOR"));

    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(s("ESTE PROGRAMA REALIZA A MUDANÇA DE LOTAÇÃO DE TODOS OS SERVIDORES \n"
                                "SELECIONADOS DE UM SETOR DE ORIGEM PARA UM SETOR DE DESTINO."),
                              this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    v->addWidget(titulo);

    auto lista = [this](QGridLayout *g, int r, const QString &rotulo, const char *nome) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMinimumWidth(360);
        auto *l = new QLabel(rotulo, this);
        l->setBuddy(c);
        g->addWidget(l, r, 0);
        g->addWidget(c, r, 1);
        return c;
    };
    auto *gbOrigem = new QGroupBox(s("SETOR DE ORIGEM"), this);
    auto *go = new QGridLayout(gbOrigem);
    cbUnidadeOrigem = lista(go, 0, s("Campus:"), "cbUnidadeOrigem");
    cbSetorOrigem = lista(go, 1, s("Setor:"), "cbSetorOrigem");
    go->setColumnStretch(1, 1);
    v->addWidget(gbOrigem);
    v->addWidget(new QLabel(s("Para selecionar, pressione CONTROL e CLICK sobre o nome."), this));
    grdOrigem = new Grade(QryOrigem, this);
    grdOrigem->setObjectName(s("grdOrigem"));
    // Several rows can be picked at once. With the default single selection, a second click would
    // replace the first and the move would carry one servant at a time.
    grdOrigem->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->addWidget(grdOrigem, 2);

    auto *baixo = new QHBoxLayout();
    auto *gbDestino = new QGroupBox(s("SETOR DE DESTINO"), this);
    auto *gd = new QGridLayout(gbDestino);
    cbUnidadeDestino = lista(gd, 0, s("Campus:"), "cbUnidadeDestino");
    cbSetorDestino = lista(gd, 1, s("Setor:"), "cbSetorDestino");
    dtTransferencia = new QDateEdit(QDate::currentDate(), this);
    dtPortaria = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit *d : {dtTransferencia, dtPortaria}) {
        d->setDisplayFormat(s("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    edPortaria = new QLineEdit(this);
    edPortaria->setMaxLength(10);
    auto *linha = new QHBoxLayout();
    auto rotulo = [&](const QString &t, QWidget *w) {
        auto *l = new QLabel(t, this);
        l->setBuddy(w);
        linha->addWidget(l);
        linha->addWidget(w);
    };
    rotulo(s("Data da transferência:"), dtTransferencia);
    rotulo(s("Nr. da Portaria:"), edPortaria);
    rotulo(s("Data:"), dtPortaria);
    gd->addLayout(linha, 2, 0, 1, 2);
    gd->setColumnStretch(1, 1);
    baixo->addWidget(gbDestino, 1);
    auto *botoes = new QVBoxLayout();
    btnGravar = new QPushButton(s("GRAVAR"), this);
    btnFechar = new QPushButton(s("FECHAR"), this);
    for (QPushButton *b : {btnGravar, btnFechar}) {
        // Push buttons in a QDialog are auto-default, so without this Enter pressed in the
        // ordinance or date fields could trigger GRAVAR.
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    baixo->addLayout(botoes);
    v->addLayout(baixo);
    grdDestino = new Grade(QryDestino, this);
    grdDestino->setObjectName(s("grdDestino"));
    v->addWidget(grdDestino, 1);

    // QComboBox::activated fires on a choice by the user and not when code fills the list or
    // changes its index. Filling a sector list therefore does not run its sector handler, and the
    // campus handlers have to empty the people list themselves.
    conecta(cbUnidadeOrigem, &QComboBox::activated, this, [this](int) { UnidadeOrigemChange(); });
    conecta(cbSetorOrigem, &QComboBox::activated, this, [this](int) { SetorOrigemChange(); });
    conecta(cbUnidadeDestino, &QComboBox::activated, this, [this](int) { UnidadeDestinoChange(); });
    conecta(cbSetorDestino, &QComboBox::activated, this, [this](int) { SetorDestinoChange(); });
    conecta(btnGravar, &QPushButton::clicked, this, [this](auto &&...) { BtnGravarClick(); });
    conecta(btnFechar, &QPushButton::clicked, this, [this](auto &&...) { BtnFecharClick(); });

    // A profile that may only consult moves nobody.
    btnGravar->setEnabled(!sessao().consulta());
    // The campus queries are prepared before the combos are filled from them. Each side has its
    // own query, so choosing an origin campus leaves the destination side as it was.
    preparaUnidades(QryUnidadesOrigem);
    preparaUnidades(QryUnidadesDestino);
    preencheCombo(cbUnidadeOrigem, QryUnidadesOrigem, s("CODUNIDADE"), s("SIGLA"));
    preencheCombo(cbUnidadeDestino, QryUnidadesDestino, s("CODUNIDADE"), s("SIGLA"));
    resize(980, 720);
}

TFrmAlteraLotacaoCompleta::~TFrmAlteraLotacaoCompleta()
{
    // An exception leaving a destructor would end the program, so a failing close is swallowed
    // here. The datasets after it in the list are then left to their own destructors.
    try {
        for (DataSet *ds : {&QryUnidadesOrigem, &QrySetoresOrigem, &QryOrigem, &QryUnidadesDestino, &QrySetoresDestino,
                            &QryDestino})
            ds->close();
    } catch (...) {
    }
}

// Closes the list and opens it again only for a real sector code. An invalid or null code leaves
// it closed, which is how the campus handlers empty it by passing QVariant(); a combo with nothing
// chosen gives the same invalid value through currentData().
void TFrmAlteraLotacaoCompleta::abrePessoas(DataSet &ds, const QVariant &codSetor)
{
    ds.close();
    if (codSetor.isValid() && !codSetor.isNull()) {
        ds.setParam(s("CODSETOR"), codSetor);
        ds.open();
    }
    // The grid marks its current row; nobody is chosen until the user clicks.
    if (&ds == &QryOrigem)
        grdOrigem->selectionModel()->clearSelection();
}

// The sectors shown belong to the campus chosen before, so they are replaced. The people list is
// closed in the same step; otherwise servants of the old campus could still be selected and moved
// while the combos show the new one.
void TFrmAlteraLotacaoCompleta::UnidadeOrigemChange()
{
    preparaSetores(QrySetoresOrigem, cbUnidadeOrigem->currentData().toInt());
    preencheCombo(cbSetorOrigem, QrySetoresOrigem, s("CODSETOR"), s("DESCRICAO2"));
    abrePessoas(QryOrigem, QVariant());
}

void TFrmAlteraLotacaoCompleta::SetorOrigemChange() { abrePessoas(QryOrigem, cbSetorOrigem->currentData()); }

void TFrmAlteraLotacaoCompleta::UnidadeDestinoChange()
{
    preparaSetores(QrySetoresDestino, cbUnidadeDestino->currentData().toInt());
    preencheCombo(cbSetorDestino, QrySetoresDestino, s("CODSETOR"), s("DESCRICAO2"));
    abrePessoas(QryDestino, QVariant());
}

void TFrmAlteraLotacaoCompleta::SetorDestinoChange() { abrePessoas(QryDestino, cbSetorDestino->currentData()); }

// Turns the selected grid rows into assignment codes. The row number of the view is used directly
// as the record number of QryOrigem, so the grid must keep the query's order: with rows 2 and 5
// selected, the codes come from records 2 and 5. A servant listed in two selected rows contributes
// two codes.
QList<int> TFrmAlteraLotacaoCompleta::selecionadas() const
{
    QList<int> r;
    if (!QryOrigem.isOpen())
        return r;
    for (const QModelIndex &i : grdOrigem->selectionModel()->selectedRows())
        r << QryOrigem.value(i.row(), s("CODLOTACAO")).toInt();
    return r;
}

// Checks run from the cheapest to the question put to the user, and each refusal returns with the
// window and selection unchanged. The consult-only test repeats what the disabled button says,
// since this public method can also be called directly.
void TFrmAlteraLotacaoCompleta::BtnGravarClick()
{
    Dialogos &d = Dialogos::instancia();
    if (sessao().consulta())
        return;
    if (!QryOrigem.isOpen() || QryOrigem.isEmpty()) {
        d.informacao(s("NÃO EXISTEM SERVIDORES NA ORIGEM"));
        return;
    }
    if (cbSetorDestino->currentIndex() < 0) {
        d.informacao(s("SETOR DE DESTINO NÃO SELECIONADO"));
        return;
    }
    // The codes are copied before the question is shown, so the list that was checked for being
    // empty is the same one that is sent.
    const QList<int> lotacoes = selecionadas();
    if (lotacoes.isEmpty()) {
        d.informacao(s("NENHUM SERVIDOR SELECIONADO NA ORIGEM"));
        return;
    }
    if (d.mensagem(TipoMensagem::Pergunta, s("Confirmação"), s("Confirma a transfência dos servidores? "),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this) != QMessageBox::Yes)
        return;
    lotacao::Transferencia t;
    t.codLotacoes = lotacoes;
    t.codSetorDestino = cbSetorDestino->currentData().toInt();
    // A combo without a choice has index -1, and the request then carries -1 as the campus.
    // Without this test toInt() would give 0 for the invalid value, which could pass for a campus
    // code.
    t.codUnidadeDestino = cbUnidadeDestino->currentIndex() >= 0 ? cbUnidadeDestino->currentData().toInt() : -1;
    t.data = dtTransferencia->date();
    t.portaria = edPortaria->text();
    t.dataPortaria = dtPortaria->date();
    t.unidadeSessao = unidadeRestrita();
    try {
        lotacao::transfereServidores(TDM::instancia().conexao(), t);
    } catch (const lotacao::ErroTransferencia &e) {
        // A refusal by the transfer rules is shown with its own text, while a database error gets
        // a prefix saying nobody was moved. Both return before the lists are reopened, so the
        // selection and the typed data remain for another try.
        d.erro(e.texto());
        return;
    } catch (const DbError &e) {
        d.erro(s("Nenhum servidor foi transferido.\rErro:") + e.texto());
        return;
    }
    d.informacao(s("SERVIDOR(S) TRANSFERIDO(S) COM SUCESSO !"));
    // Both lists are read again to show the result. Reopening the origin also clears its
    // selection, so a second click on GRAVAR does not send the same rows. That query filters on
    // the servant's situation and not on the assignment's, so closed rows of the sector are still
    // listed.
    abrePessoas(QryDestino, cbSetorDestino->currentData());
    abrePessoas(QryOrigem, cbSetorOrigem->currentData());
}

void TFrmAlteraLotacaoCompleta::BtnFecharClick()
{
    QryOrigem.close();
    QryDestino.close();
    close();
}

} // namespace rh
