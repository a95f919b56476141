// Tab "Formações" of the servant register: schooling records, written only through
// RECH_PROC_ESCOLARSERVIDORES. The editors are not bound; values are copied in and out.
#include "data/dberro.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "framework/grade.h"
#include "framework/janelas.h"
#include "framework/pesquisatabela.h"
#include "framework/registers/cadastros.h"
#include "platform/dialogs/dialogos.h"
#include "servants/abas.h"
#include "servants/cadservidores.h"
#include "servants/layoututil.h"
#include "servants/regrasservidor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace rh {

using layout::rot;

namespace {
// Shows a servant's schooling records in a grid and copies the current row into unbound editors
// whenever the row changes or the list is reopened. Novo and Editar set modo and unlock the
// editors; saving validates them, builds a parameter map and calls one database procedure, which
// also does the deletes. The row version read with the list goes along, so a record changed
// meanwhile is refused. Two checkboxes decide whether institution and area come from a registered
// code or from typed text, and the level decides which area table a code belongs to. Cancelling
// and a successful save end in recarrega, which clears modo.
QString s(const char *t) { return QString::fromUtf8(t); }
// What an empty date box displays under the mask used in data(): blanks between the two slashes.
const QString kMascaraVazia = QStringLiteral("  /  /    ");

// With a null layout the button comes back without a parent, and the caller must place it in a
// grid, which then takes it over.
QPushButton *botao(const QString &texto, QLayout *l)
{
    auto *b = new QPushButton(texto);
    b->setAutoDefault(false);
    if (l)
        l->addWidget(b);
    return b;
}

// The blank after the semicolon is the mask's filler character, so displayText keeps unfilled
// positions as spaces; dataDe counts on that.
QLineEdit *data()
{
    auto *e = new QLineEdit();
    e->setInputMask(QStringLiteral("99/99/9999; "));
    return e;
}

// SQLSTATE of the schooling procedure when the record changed or went away since it was read.
const QString kConflito = QStringLiteral("RH409");

// The standard conflict text for the procedure's refusal; any other error as it came.
[[noreturn]] void relancaConflito(const DbError &e)
{
    // Only the text is replaced. The SQL and the code are carried over, so whoever catches the
    // error can still tell a conflict from other failures.
    if (e.codigo() == kConflito)
        throw DbError(textoConflito(), e.sql(), e.codigo());
    throw e;
}

// The row version of the current record, as the list read it.
QVariant versaoLida(const DataSet &lista)
{
    // A null version becomes a null of string type rather than an untyped one, matching the
    // varchar cast in the procedure call.
    const QVariant v = lista.value(QStringLiteral("VERSAOREGISTRO"));
    return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString());
}

// Blank or all-space text becomes null, so an empty box is not stored as an empty string; " abc "
// becomes "abc".
QVariant nulo(const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed()); }
// Same rule for numbers: blank gives null and "12 " gives 12. toInt yields 0 for text that is not
// an int, so callers should pass digits only.
QVariant inteiro(const QString &t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed().toInt()); }

// Text of a date box: null when empty; ok=false when not a valid date.
QVariant dataDe(const QLineEdit *e, bool *ok)
{
    QString t = e->displayText();
    *ok = true;
    // An untouched box reads as two slashes among spaces; with the slashes removed and the rest
    // trimmed nothing is left, and the date counts as absent, not as wrong.
    if (QString(t).remove(QLatin1Char('/')).trimmed().isEmpty())
        return {};
    // A half-filled box such as "05/03/" does not match the format, so it ends with ok false and a
    // null value.
    const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
    *ok = d.isValid();
    // A valid date is sent as midnight UTC: 05/03/2020 becomes 2020-03-05 00:00 UTC.
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0), Qt::UTC)) : QVariant();
}
} // namespace

// The left join keeps records without a matching city; their two extra columns come back null.
QString AbaFormacoes::sqlFormacoes()
{
    // The city's state comes with the rows (one read for the tab, none per row shown).
    return s("SELECT e.*, c.SIGLAESTADO AS UF_DA_CIDADE, c.CIDADE AS CIDADE_DO_CODIGO "
             "FROM RECH_VW_ESCOLARSERVIDORES e LEFT JOIN GER_CIDADES c ON c.CODCIDADES = e.CODCIDADE "
             "WHERE e.CODSERVIDOR = :CODSERVIDOR ORDER BY e.ORDEM, e.DT_OBTENCAOTITULACAO");
}

// Order matters here: the grid and the combo lists are ready before the signals are connected, and
// the signals before the first open, whose afterOpen already calls carregaEditores.
AbaFormacoes::AbaFormacoes(TForm_CadServidores &janela, QWidget *aba)
    : QObject(aba), QryFormacoes(TDM::instancia().conexao()), QryNiveis(TDM::instancia().conexao()),
      QryPaises(TDM::instancia().conexao()), m_janela(janela)
{
    QryFormacoes.setSql(sqlFormacoes());
    // The city's state and name are for the editors; the grid shows the view's columns.
    for (const char *f : {"UF_DA_CIDADE", "CIDADE_DO_CODIGO"})
        QryFormacoes.defineField(s(f), s(f)).visible = false;
    auto *v = new QVBoxLayout(aba);
    pnlBotoes = new QWidget();
    auto *hb = new QHBoxLayout(pnlBotoes);
    hb->setContentsMargins(0, 0, 0, 0);
    btnNovo = botao(s("&Novo"), hb);
    btnEditar = botao(s("&Editar"), hb);
    btnExcluir = botao(s("E&xcluir"), hb);
    btnSalvar = botao(s("&Salvar"), hb);
    btnCancelar = botao(s("&Cancelar"), hb);
    hb->addStretch(1);
    v->addWidget(pnlBotoes);

    pnlDados = new QWidget();
    auto *g = layout::grade(pnlDados);
    cbNivel = rot(g, 0, 0, s("Escolaridade:"), new QComboBox(), 2);
    cbTipo = rot(g, 0, 2, s("Tipo:"), new QComboBox());
    cbTipo->addItems({s("Pública"), s("Privada")});
    QGridLayout *gi = nullptr;
    gbInstituicao = layout::grupo(s("Instituição"), &gi);
    edCodIes = rot(gi, 0, 0, QString(), new QLineEdit());
    // Accepts digits only, and also an empty box, which stands for no code.
    edCodIes->setValidator(new QRegularExpressionValidator(QRegularExpression(s("\\d*")), edCodIes));
    btnPesqIes = botao(s("..."), nullptr);
    btnPesqIes->setToolTip(s("Pressione F4 para Consultar Instituição"));
    gi->addWidget(btnPesqIes, 1, 1);
    edNomeIes = rot(gi, 0, 2, QString(), new QLineEdit());
    edNomeIes->setReadOnly(true);
    edNomeIes->setMaxLength(50);
    edSiglaIes = rot(gi, 0, 3, s("Sigla:"), new QLineEdit());
    edSiglaIes->setReadOnly(true);
    edSiglaIes->setMaxLength(20);
    edTipoIes = new QLineEdit(gbInstituicao);
    edTipoIes->hide();
    chkIesNaoCadastrada = new QCheckBox(s("Não cadastrada"));
    gi->addWidget(chkIesNaoCadastrada, 2, 0, 1, 2);
    edInstituicao = new QLineEdit();
    edInstituicao->setMaxLength(50);
    gi->addWidget(edInstituicao, 2, 2);
    edSiglaInstituicao = rot(gi, 1, 3, s("Sigla:"), new QLineEdit());
    edSiglaInstituicao->setMaxLength(20);
    btnCadIes = botao(s("Instituição"), nullptr);
    btnCadIes->setToolTip(s("Cadastrar Instituição"));
    gi->addWidget(btnCadIes, 3, 4);
    gi->setColumnStretch(2, 1);
    g->addWidget(gbInstituicao, 2, 0, 1, 4);

    QGridLayout *ga = nullptr;
    gbArea = layout::grupo(s("Área"), &ga);
    edCodArea = new QLineEdit();
    edCodArea->setValidator(new QRegularExpressionValidator(QRegularExpression(s("\\d*")), edCodArea));
    ga->addWidget(edCodArea, 0, 0);
    btnPesqArea = botao(s("..."), nullptr);
    btnPesqArea->setToolTip(s("Pressione F4 para Consultar Área"));
    ga->addWidget(btnPesqArea, 0, 1);
    edNomeArea = new QLineEdit();
    edNomeArea->setReadOnly(true);
    edNomeArea->setMaxLength(40);
    ga->addWidget(edNomeArea, 0, 2);
    chkAreaNaoCadastrada = new QCheckBox(s("Não cadastrada"));
    ga->addWidget(chkAreaNaoCadastrada, 1, 0, 1, 2);
    edArea = new QLineEdit();
    edArea->setMaxLength(40);
    ga->addWidget(edArea, 1, 2);
    ga->setColumnStretch(2, 1);
    g->addWidget(gbArea, 3, 0, 1, 4);

    cbUf = rot(g, 4, 0, s("UF:"), new QComboBox());
    // Editable because the state of a foreign city is free text that the list need not contain.
    cbUf->setEditable(true);
    cbUf->addItems(servidor::estados());
    edCidade = rot(g, 4, 1, s("Cidade:"), new QLineEdit());
    btnPesqCidade = botao(s("..."), nullptr);
    btnPesqCidade->setToolTip(s("Pressione F4 para Consultar Cidade"));
    g->addWidget(btnPesqCidade, 9, 2);
    // Hidden carrier of the city's code. The user sees and types names, while the save sends this
    // code, so whatever sets the city must set this box too.
    edCodCidade = new QLineEdit(pnlDados);
    edCodCidade->hide();
    cbPais = rot(g, 4, 3, s("País:"), new QComboBox());
    chkCapes = new QCheckBox(s("Curso reconhecido pelo MEC/CAPES"));
    g->addWidget(chkCapes, 10, 0, 1, 2);
    QGridLayout *gd = nullptr;
    auto *gbDatas = layout::grupo(s("Datas da titulação:"), &gd);
    edObtencao = rot(gd, 0, 0, s("Obtenção:"), data());
    edInicio = rot(gd, 0, 1, s("Início:"), data());
    edTermino = rot(gd, 0, 2, s("Término:"), data());
    g->addWidget(gbDatas, 11, 0, 1, 4);
    g->setColumnStretch(1, 1);
    v->addWidget(pnlDados);

    grdFormacoes = new Grade(QryFormacoes, aba);
    grdFormacoes->setColunas({{s("ESCOLARIDADE"), s("Escolaridade")},
                              {s("NOME_INSTITUICAO"), s("Instituição")},
                              {s("NOME_CIDADE"), s("Cidade")},
                              {s("AREA_CNPQ"), s("Área")},
                              {s("SIGLA_INSTITUICAO"), s("Sigla")},
                              {s("DT_INICIOTITULACAO"), s("Dt.Ini.Titul.")},
                              {s("DT_TERMINOTITULACAO"), s("Dt.Fin.Titul.")},
                              {s("DT_OBTENCAOTITULACAO"), s("Dt.Obt.Titul.")},
                              {s("RECONHECIDO_CAPES"), s("Reconhecido")}});
    layout::ajustaGrade(grdFormacoes, QryFormacoes,
                        {s("ESCOLARIDADE"), s("NOME_INSTITUICAO"), s("NOME_CIDADE"), s("AREA_CNPQ"),
                         s("SIGLA_INSTITUICAO"), s("DT_INICIOTITULACAO"), s("DT_TERMINOTITULACAO"),
                         s("DT_OBTENCAOTITULACAO"), s("RECONHECIDO_CAPES")});
    v->addWidget(grdFormacoes, 1);

    // The levels list is the register's own; the countries list is a second copy.
    QryPaises.setSql(s("SELECT * FROM GER_PAISES ORDER BY NOME"));
    // Refills the combo from the open list, storing the country code as item data. The selection
    // is reset at the end because Qt selects the first item added to an empty combo, and a country
    // must be the user's own choice.
    auto enchePaises = [this] {
        cbPais->clear();
        for (int r = 0; r < QryPaises.recordCount(); ++r)
            cbPais->addItem(QryPaises.value(r, s("NOME")).toString(), QryPaises.value(r, s("CODPAIS")));
        cbPais->setCurrentIndex(-1);
    };
    // Connected before the list is opened below, so that the filling is not missed.
    connect(&QryPaises, &DataSet::afterOpen, this, enchePaises);
    // The register has just read the same list.
    if (m_janela.QryPaises.isOpen() && m_janela.QryPaises.sql() == QryPaises.sql())
        QryPaises.abreComoCopia(m_janela.QryPaises, false, 0);
    else
        QryPaises.open();
    // The levels are copied once, from the window's data set as it stands now; it has to be open
    // by this time for the combo to have items.
    DataSet &niveis = m_janela.QryEscolaridades;
    for (int r = 0; r < niveis.recordCount(); ++r)
        cbNivel->addItem(niveis.value(r, s("DESCRICAO")).toString(), niveis.value(r, s("CODESCOLARIDADE")));

    // These two signals are the only link from the list to the editors. The second covers a
    // reopen, where the rows may be new or gone.
    connect(&QryFormacoes, &DataSet::linhaAtualMudou, this, [this] { protege([this] { carregaEditores(); }); });
    connect(&QryFormacoes, &DataSet::afterOpen, this, [this] { protege([this] { carregaEditores(); }); });
    conecta(btnNovo, &QPushButton::clicked, this, [this](auto &&...) { BtnNovoClick(); });
    conecta(btnEditar, &QPushButton::clicked, this, [this](auto &&...) { BtnEditarClick(); });
    conecta(btnExcluir, &QPushButton::clicked, this, [this](auto &&...) { BtnExcluirClick(); });
    conecta(btnSalvar, &QPushButton::clicked, this, [this](auto &&...) { BtnSalvarClick(); });
    conecta(btnCancelar, &QPushButton::clicked, this, [this](auto &&...) { BtnCancelarClick(); });
    // Uses clicked, which Qt emits for the user's action but not for setChecked. Code that sets
    // the box, such as carregaEditores, therefore has to call the rule itself.
    conecta(chkIesNaoCadastrada, &QCheckBox::clicked, this, [this](bool) { regraIes(); });
    conecta(chkAreaNaoCadastrada, &QCheckBox::clicked, this, [this](bool) { regraArea(); });
    conecta(edCodIes, &QLineEdit::editingFinished, this, [this] { saiCodIes(); });
    conecta(edCodArea, &QLineEdit::editingFinished, this, [this] { saiCodArea(); });
    conecta(edCidade, &QLineEdit::editingFinished, this, [this] { saiCidade(); });
    conecta(btnPesqIes, &QPushButton::clicked, this, [this](auto &&...) { pesquisaIes(); });
    conecta(btnPesqArea, &QPushButton::clicked, this, [this](auto &&...) { pesquisaArea(); });
    conecta(btnPesqCidade, &QPushButton::clicked, this, [this](auto &&...) { pesquisaCidade(); });
    conecta(btnCadIes, &QPushButton::clicked, this, [this](auto &&...) { TFormCadInstituicoesEnsino::executar(&m_janela); });

    // Code 0 gives the tab an open query before any servant is chosen; the two calls after it put
    // editors and buttons into their resting state.
    QryFormacoes.setParam(s("CODSERVIDOR"), 0);
    QryFormacoes.open();
    limpaEditores();
    botoesNavegacao();
}

// Returns 0 when no level is selected, so callers can compare the result without testing the combo
// first.
int AbaFormacoes::nivel() const { return cbNivel->currentIndex() >= 0 ? cbNivel->currentData().toInt() : 0; }

// Stores the code for later saves and reloads, then reopens the list. Text typed and not saved is
// lost, since the reopen fills the editors again and botoesNavegacao leaves the edit mode.
void AbaFormacoes::recarrega(const QVariant &codigo)
{
    m_codigo = codigo;
    QryFormacoes.close();
    QryFormacoes.setParam(s("CODSERVIDOR"), codigo);
    QryFormacoes.open();
    botoesNavegacao();
}

// Disables the whole panel for consultation sessions; enabling a single button afterwards has no
// effect while its panel is off.
void AbaFormacoes::aplicaPerfil() { pnlBotoes->setEnabled(!sessao().consulta()); }

// Back to browsing: an empty modo means no edit is under way. The rest follows from the list, so
// it must be open and read before this is called.
void AbaFormacoes::botoesNavegacao()
{
    modo.clear();
    pnlDados->setEnabled(false);
    // A record needs a saved servant to belong to.
    btnNovo->setEnabled(QryFormacoes.isOpen() && m_codigo.toInt() != 0);
    btnEditar->setEnabled(QryFormacoes.isOpen() && !QryFormacoes.isEmpty());
    btnExcluir->setEnabled(QryFormacoes.isOpen() && !QryFormacoes.isEmpty());
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
}

// Unlocks the editors and leaves only Salvar and Cancelar. It does not set modo; the caller does
// that.
void AbaFormacoes::botoesEdicao()
{
    pnlDados->setEnabled(true);
    btnNovo->setEnabled(false);
    btnEditar->setEnabled(false);
    btnExcluir->setEnabled(false);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
}

void AbaFormacoes::limpaEditores()
{
    cbNivel->setCurrentIndex(-1);
    for (QLineEdit *e : {edCodIes, edNomeIes, edSiglaIes, edTipoIes, edInstituicao, edSiglaInstituicao, edCodArea,
                         edNomeArea, edArea, edCidade, edCodCidade})
        e->clear();
    // The date boxes are reset with the blank mask text, the same value carregaEditores uses for a
    // null date.
    for (QLineEdit *e : {edObtencao, edInicio, edTermino})
        e->setText(kMascaraVazia);
    chkIesNaoCadastrada->setChecked(false);
    chkAreaNaoCadastrada->setChecked(false);
    chkCapes->setChecked(false);
    cbTipo->setCurrentIndex(0);
    cbPais->setCurrentIndex(-1);
    // An editable combo keeps its own text, so the text is cleared as well as the selection.
    cbUf->setCurrentIndex(-1);
    cbUf->setEditText(QString());
}

// Copies the current row into the editors, or clears them when there is none. Both the registered
// and the typed boxes first receive the same name; the checkboxes are then derived from the codes,
// and regraIes and regraArea empty the set that does not apply.
void AbaFormacoes::carregaEditores()
{
    if (!QryFormacoes.isOpen() || QryFormacoes.isEmpty()) {
        limpaEditores();
        return;
    }
    DataSet &q = QryFormacoes;
    const int pais = q.value(s("CODPAIS")).toInt();
    cbPais->setCurrentIndex(cbPais->findData(q.value(s("CODPAIS"))));
    // For a foreign country, state and city are the texts kept in the record itself; for Brazil
    // they come from the joined city table, so a renamed city shows its present name.
    if (pais != servidor::kPaisBrasil) {
        cbUf->setEditText(q.asString(s("UF_ESTRANGEIRA")));
        edCidade->setText(q.asString(s("CIDADE_ESTRANGEIRA")));
    } else {
        cbUf->setEditText(q.asString(s("UF_DA_CIDADE")));
        edCidade->setText(q.asString(s("CIDADE_DO_CODIGO")));
    }
    edCodCidade->setText(q.asString(s("CODCIDADE")));
    cbNivel->setCurrentIndex(cbNivel->findData(q.value(s("CODESCOLARIDADE"))));
    auto dt = [&q](const char *f) {
        const QVariant v = q.value(QString::fromLatin1(f));
        return v.isNull() ? kMascaraVazia : v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    };
    edObtencao->setText(dt("DT_OBTENCAOTITULACAO"));
    edInicio->setText(dt("DT_INICIOTITULACAO"));
    edTermino->setText(dt("DT_TERMINOTITULACAO"));
    edInstituicao->setText(q.asString(s("NOME_INSTITUICAO")));
    edNomeIes->setText(q.asString(s("NOME_INSTITUICAO")));
    edSiglaInstituicao->setText(q.asString(s("SIGLA_INSTITUICAO")));
    edSiglaIes->setText(q.asString(s("SIGLA_INSTITUICAO")));
    const int tipo = cbTipo->findText(q.asString(s("TIPO_INSTITUICAO")));
    // A type that is not in the list falls back to the first entry.
    cbTipo->setCurrentIndex(tipo < 0 ? 0 : tipo);
    edTipoIes->setText(q.asString(s("TIPO_INSTITUICAO")));
    edCodIes->setText(q.asString(s("CODIES")));
    // One box shows either area code: the CNPQ one when present, otherwise the OCDE one. Which
    // table it refers to must later be told from the level.
    edCodArea->setText(q.isNull(s("CODAREACNPQ")) ? q.asString(s("CODAREAOCDE")) : q.asString(s("CODAREACNPQ")));
    edArea->setText(q.asString(s("AREA_CNPQ")));
    edNomeArea->setText(q.asString(s("AREA_CNPQ")));
    chkCapes->setChecked(q.asString(s("RECONHECIDO_CAPES")) == QLatin1String("S"));
    // Example: with CODIES 57 the box is unchecked and the typed name is cleared by regraIes; with
    // a null CODIES it is checked and the typed name stays.
    chkIesNaoCadastrada->setChecked(edCodIes->text().isEmpty());
    chkAreaNaoCadastrada->setChecked(edCodArea->text().isEmpty());
    regraIes();
    regraArea();
}

// Keeps code and typed name exclusive: the side not in use is locked and emptied. The save relies
// on the emptying, as it sends both sides and a blank one becomes null. The looked-up name and
// acronym go with the code.
void AbaFormacoes::regraIes()
{
    if (chkIesNaoCadastrada->isChecked()) {
        edCodIes->setEnabled(false);
        edInstituicao->setEnabled(true);
        edSiglaInstituicao->setEnabled(true);
        for (QLineEdit *e : {edCodIes, edNomeIes, edSiglaIes, edTipoIes})
            e->clear();
    } else {
        edCodIes->setEnabled(true);
        edInstituicao->setEnabled(false);
        edSiglaInstituicao->setEnabled(false);
        edInstituicao->clear();
        edSiglaInstituicao->clear();
    }
}

// The same exclusion for the area: checked leaves the typed name, unchecked leaves the code.
// Clearing the code also clears its looked-up description.
void AbaFormacoes::regraArea()
{
    if (chkAreaNaoCadastrada->isChecked()) {
        edCodArea->setEnabled(false);
        edArea->setEnabled(true);
        edCodArea->clear();
        edNomeArea->clear();
    } else {
        edCodArea->setEnabled(true);
        edArea->setEnabled(false);
        edArea->clear();
    }
}

// Looks up name, type and acronym for the typed code. The three boxes are cleared first, so an
// empty or unknown code leaves them blank instead of showing the previous institution.
void AbaFormacoes::saiCodIes()
{
    edNomeIes->clear();
    edSiglaIes->clear();
    edTipoIes->clear();
    if (edCodIes->text().trimmed().isEmpty())
        return;
    auto q = TDM::instancia().conexao().executa(s("SELECT NOME, TIPO, SIGLA FROM GER_IES WHERE CODIES = :C"),
                                                      {{s("C"), edCodIes->text().trimmed().toInt()}});
    if (q.next()) {
        edNomeIes->setText(q.value(0).toString());
        edTipoIes->setText(q.value(1).toString());
        edSiglaIes->setText(q.value(2).toString());
    }
}

// The same number may mean different areas in the two tables, so the selected level picks the
// table. A change of level does not repeat the lookup by itself; BtnSalvarClick does.
void AbaFormacoes::saiCodArea()
{
    edNomeArea->clear();
    if (edCodArea->text().trimmed().isEmpty())
        return;
    const QString sql = nivel() == servidor::kNivelOcde
                            ? s("SELECT DESCRICAO FROM GER_AREASOCDE WHERE CODAREAOCDE = :C")
                            : s("SELECT DESCRICAO FROM GER_AREASCNPQ WHERE CODAREACNPQ = :C");
    edNomeArea->setText(
        TDM::instancia().conexao().valor(sql, {{s("C"), edCodArea->text().trimmed().toInt()}}).toString());
}

// Completes a typed Brazilian city by prefix and takes the first match by name. Example: state "s"
// and city "camp" search for "S%" and "CAMP%"; an empty state becomes "%" and does not narrow the
// search by letters. Foreign or empty cities are left as typed.
void AbaFormacoes::saiCidade()
{
    const bool brasil = cbPais->currentIndex() >= 0 && cbPais->currentData().toInt() == servidor::kPaisBrasil;
    if (!brasil || edCidade->text().trimmed().isEmpty())
        return;
    auto q = TDM::instancia().conexao().executa(
        s("SELECT CODCIDADES, SIGLAESTADO, CIDADE FROM GER_CIDADES WHERE UPPER(SIGLAESTADO) LIKE :UF "
          "AND UPPER(CIDADE) LIKE :CIDADE ORDER BY CIDADE LIMIT 1"),
        {{s("UF"), cbUf->currentText().trimmed().toUpper() + QLatin1Char('%')},
         {s("CIDADE"), edCidade->text().trimmed().toUpper() + QLatin1Char('%')}});
    if (!q.next()) {
        // Without a match the old code must go, or the save would pair the new name with the
        // previous city.
        edCodCidade->clear();
        return;
    }
    edCodCidade->setText(q.value(0).toString());
    cbUf->setEditText(q.value(1).toString());
    edCidade->setText(q.value(2).toString());
}

void AbaFormacoes::pesquisaIes()
{
    edCodIes->setEnabled(true);
    if (cbNivel->currentIndex() < 0) {
        Dialogos::instancia().aviso(s("Informe a Escolaridade antes de pesquisar!"));
        cbNivel->setFocus();
        return;
    }
    // The condition 0=1 yields no rows: this data set only describes columns and searchable fields
    // for the search window, which is given the table's name separately.
    DataSet modelo(TDM::instancia().conexao());
    modelo.setSql(s("SELECT NOME, SIGLA, CODIES FROM GER_IES WHERE 0=1"));
    modelo.defineField(s("NOME"), s("Nome"), Flag::Pesquisavel);
    int codigo = 0;
    QString texto;
    if (!PesquisaTabela(codigo, texto, modelo, s("NOME"), s("NOME"), s("CODIES"), s("C0NSULTA INSTITUIÇÃO"),
                        s("GER_IES"), &m_janela))
        return;
    edCodIes->setText(QString::number(codigo));
    // setText does not emit editingFinished, so the lookup is called by hand to fill name, type
    // and acronym.
    saiCodIes();
}

// Picks table and key from the level, by the same test as saiCodArea, so that a code found here is
// looked up in the same table on saving. The search already returns the description, so no second
// query is needed.
void AbaFormacoes::pesquisaArea()
{
    edCodArea->setEnabled(true);
    const bool ocde = nivel() == servidor::kNivelOcde;
    const QString tabela = ocde ? s("GER_AREASOCDE") : s("GER_AREASCNPQ");
    const QString chave = ocde ? s("CODAREAOCDE") : s("CODAREACNPQ");
    DataSet modelo(TDM::instancia().conexao());
    modelo.setSql(s("SELECT DESCRICAO, %1 FROM %2 WHERE 0=1").arg(chave, tabela));
    modelo.defineField(s("DESCRICAO"), s("Descrição"), Flag::Pesquisavel);
    int codigo = 0;
    QString texto;
    if (!PesquisaTabela(codigo, texto, modelo, s("DESCRICAO"), s("DESCRICAO"), chave, s("C0NSULTA ÁREA"), tabela,
                        &m_janela))
        return;
    edCodArea->setText(QString::number(codigo));
    edNomeArea->setText(texto);
}

// Sets code, state, city and country together, so the four agree. Being a search in the table of
// Brazilian cities, it also switches the country to Brazil.
void AbaFormacoes::pesquisaCidade()
{
    DataSet modelo(TDM::instancia().conexao());
    modelo.setSql(s("SELECT CIDADE, SIGLAESTADO, CODCIDADES FROM GER_CIDADES WHERE 0=1"));
    modelo.defineField(s("CIDADE"), s("Cidade"), Flag::Pesquisavel);
    modelo.defineField(s("SIGLAESTADO"), s("UF"), Flag::Pesquisavel);
    int codigo = 0;
    QString texto;
    if (!PesquisaTabela(codigo, texto, modelo, s("CIDADE"), s("CIDADE"), s("CODCIDADES"), s("C0NSULTA CIDADES"),
                        s("GER_CIDADES"), &m_janela))
        return;
    // The search returns only the code and the city's name; the state is fetched by code, since a
    // name may exist in several states.
    const QString uf = TDM::instancia()
                           .conexao()
                           .valor(s("SELECT SIGLAESTADO FROM GER_CIDADES WHERE CODCIDADES = :C"), {{s("C"), codigo}})
                           .toString();
    edCodCidade->setText(QString::number(codigo));
    cbUf->setEditText(uf);
    edCidade->setText(texto);
    cbPais->setCurrentIndex(cbPais->findData(servidor::kPaisBrasil));
}

// Chooses the search from the focused widget and does nothing while the editors are locked.
void AbaFormacoes::consultaF4(QWidget *foco)
{
    if (!pnlDados->isEnabled() || !foco)
        return;
    // An editable combo has an inner line edit that can hold the focus, hence the ancestor test
    // besides the direct one.
    if (foco == edCodCidade || foco == edCidade || foco == cbUf || cbUf->isAncestorOf(foco) || foco == btnPesqCidade)
        pesquisaCidade();
    else if (gbInstituicao->isAncestorOf(foco))
        pesquisaIes();
    else if (gbArea->isAncestorOf(foco))
        pesquisaArea();
}

// limpaEditores unchecks both checkboxes, so the two rules open the code boxes and lock the typed
// names. The panel is unlocked before the focus is set, since a disabled combo would refuse it.
void AbaFormacoes::BtnNovoClick()
{
    modo = s("Novo");
    limpaEditores();
    botoesEdicao();
    regraIes();
    regraArea();
    cbNivel->setFocus();
}

// The editors already hold the current row, so they are only unlocked; the rules then settle which
// boxes accept text.
void AbaFormacoes::BtnEditarClick()
{
    if (QryFormacoes.isEmpty())
        return;
    modo = s("Editar");
    botoesEdicao();
    regraIes();
    regraArea();
    cbNivel->setFocus();
}

// Since the editors are not bound, undoing means rereading: the reopen copies the stored values
// back over what was typed.
void AbaFormacoes::BtnCancelarClick() { recarrega(m_codigo); }

// Deletes through the same procedure as the save, with action 3 and just the key and the version
// filled in. The list is reloaded on every outcome after the call.
void AbaFormacoes::BtnExcluirClick()
{
    if (QryFormacoes.isEmpty())
        return;
    if (Dialogos::instancia().mensagem(TipoMensagem::Pergunta, s("Confirmação"),
                                       s("Confirma a exclusão desta Formação? "),
                                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    TransacaoGuard guarda = TDM::instancia().IniciaTransacao();
    try {
        TDM::instancia().conexao().executa(
            s("SELECT RECH_PROC_ESCOLARSERVIDORES(CAST(:COD AS integer), NULL, NULL, NULL, NULL, NULL, 3, NULL, NULL, "
              "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, CAST(:VERSAO AS varchar))"),
            {{s("COD"), QryFormacoes.value(s("CODESCOLARSERVIDOR"))},
             {s("VERSAO"), versaoLida(QryFormacoes)}});
        guarda.commit();
    } catch (const DbError &e) {
        guarda.rollback();
        // Reloading before the error is passed on lets the user see the record as it is now, or
        // that it is gone.
        recarrega(m_codigo);
        relancaConflito(e);
    } catch (...) {
        guarda.rollback();
        recarrega(m_codigo);
        throw;
    }
    recarrega(m_codigo);
}

// Runs the numbered steps in order and leaves at the first problem, with the focus on the box
// concerned or near it. Up to step 5 only reads reach the database; the single write is the
// procedure call.
void AbaFormacoes::BtnSalvarClick()
{
    Dialogos &d = Dialogos::instancia();
    // 1
    if (chkAreaNaoCadastrada->isChecked())
        edCodArea->clear();
    // Repeats the lookups so that the displayed names match the codes, also when the level was
    // changed after the area code was typed.
    saiCodIes();
    saiCodArea();
    // 2
    const struct
    {
        QLineEdit *e;
        const char *msg;
    } datas[] = {{edObtencao, "Data Obtenção da titulação. Preenchimento incorreto!!!"},
                 {edInicio, "Data de Início da Titulação. Preenchimento incorreto!!!"},
                 {edTermino, "Data do Término da Titulação. Preenchimento incorreto!!!"}};
    // Filled in the order of datas: 0 is obtaining, 1 start, 2 end. An empty date passes as null;
    // only a malformed one stops the save.
    QVariant valores[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        valores[i] = dataDe(datas[i].e, &ok);
        if (!ok) {
            d.aviso(QString::fromUtf8(datas[i].msg), s("Atenção"));
            datas[i].e->setFocus();
            return;
        }
    }
    // 3
    if (cbPais->currentIndex() < 0) {
        d.aviso(s("País. Preenchimento obrigatório!!!"), s("Atenção"));
        cbPais->setFocus();
        return;
    }
    const int pais = cbPais->currentData().toInt();
    // 4
    if (pais != servidor::kPaisBrasil) {
        // All foreign cities share one fixed code; the real name travels as text in CID_E.
        edCodCidade->setText(QString::number(servidor::kCidadeExterior));
        if (edCidade->text().trimmed().isEmpty()) {
            d.aviso(s("Cidade. Preenchimento obrigatório!!!"), s("Atenção"));
            cbUf->setFocus();
            return;
        }
    } else {
        // Both are required because a typed name gains its code only through saiCidade or the
        // search; a name that matched nothing has none.
        if (edCodCidade->text().trimmed().isEmpty() || edCidade->text().trimmed().isEmpty()) {
            d.aviso(s("Cidade. Preenchimento obrigatório!!!"), s("Atenção"));
            cbUf->setFocus();
            return;
        }
        auto c = TDM::instancia().conexao().executa(
            s("SELECT SIGLAESTADO, CIDADE FROM GER_CIDADES WHERE CODCIDADES = :C"),
            {{s("C"), edCodCidade->text().trimmed().toInt()}});
        if (!c.next()) {
            cbUf->setEditText(QString());
            edCidade->clear();
            d.aviso(s("Cidade não cadastrada!!!"), s("Atenção"));
            cbUf->setFocus();
            return;
        }
        // State and city are overwritten with the table's own values, so the boxes show what the
        // code really stands for.
        cbUf->setEditText(c.value(0).toString());
        edCidade->setText(c.value(1).toString());
    }
    // 5
    const bool ocde = nivel() == servidor::kNivelOcde;
    // The single area code goes to one of two parameters: code 12 at the OCDE level gives OCDE 12
    // and CNPQ null, and at other levels the reverse.
    const QVariant area = inteiro(edCodArea->text());
    QVariantMap p;
    // A null key goes with action 1 for a new record; an edit takes the key of the list's current
    // row and action 2.
    p[s("COD")] = modo == QLatin1String("Novo") ? QVariant() : QryFormacoes.value(s("CODESCOLARSERVIDOR"));
    p[s("SERV")] = m_codigo;
    p[s("NIVEL")] = cbNivel->currentIndex() >= 0 ? cbNivel->currentData() : QVariant();
    // Null when the institution is a registered one, because regraIes emptied this box; IES then
    // identifies it.
    p[s("INST")] = nulo(edInstituicao->text());
    p[s("CIDADE")] = inteiro(edCodCidade->text());
    p[s("AREA")] = nulo(edArea->text());
    p[s("ACAO")] = modo == QLatin1String("Novo") ? 1 : 2;
    p[s("IES")] = inteiro(edCodIes->text());
    p[s("CNPQ")] = ocde ? QVariant() : area;
    p[s("INI")] = valores[1];
    p[s("FIM")] = valores[2];
    p[s("OBT")] = valores[0];
    p[s("CAPES")] = chkCapes->isChecked() ? s("S") : s("N");
    p[s("SIGLA")] = nulo(edSiglaInstituicao->text());
    p[s("OCDE")] = ocde ? area : QVariant();
    p[s("PAIS")] = pais;
    // Sent for foreign countries only; for Brazil the city code already implies name and state.
    p[s("CID_E")] = pais != servidor::kPaisBrasil ? nulo(edCidade->text()) : QVariant();
    p[s("UF_E")] = pais != servidor::kPaisBrasil ? nulo(cbUf->currentText()) : QVariant();
    p[s("TIPO")] = cbTipo->currentText();
    // The version of the record as read: the update is refused when another user
    // changed or removed it since.
    p[s("VERSAO")] = modo == QLatin1String("Novo") ? QVariant(QMetaType::fromType<QString>()) : versaoLida(QryFormacoes);
    TransacaoGuard guarda = TDM::instancia().IniciaTransacao();
    try {
        TDM::instancia().conexao().executa(
            s("SELECT RECH_PROC_ESCOLARSERVIDORES(CAST(:COD AS integer), CAST(:SERV AS integer), "
              "CAST(:NIVEL AS integer), CAST(:INST AS varchar), CAST(:CIDADE AS integer), CAST(:AREA AS varchar), "
              "CAST(:ACAO AS integer), CAST(:IES AS integer), CAST(:CNPQ AS integer), CAST(:INI AS timestamp), "
              "CAST(:FIM AS timestamp), CAST(:OBT AS timestamp), CAST(:CAPES AS varchar), CAST(:SIGLA AS varchar), "
              "CAST(:OCDE AS integer), CAST(:PAIS AS integer), CAST(:CID_E AS varchar), CAST(:UF_E AS varchar), "
              "CAST(:TIPO AS varchar), CAST(:VERSAO AS varchar))"),
            p);
        guarda.commit();
    } catch (const DbError &e) {
        guarda.rollback();
        // Unlike a failed delete, this does not reload: the typed values and modo remain, so the
        // user can correct them and save again.
        relancaConflito(e);
    } catch (...) {
        guarda.rollback();
        throw;
    }
    // 6
    recarrega(m_codigo);
}

} // namespace rh
