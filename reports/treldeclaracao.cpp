/*
 * Prints a declaration for each servant from one editable text holding markers such as <cargo>.
 * The window fills its editor with a standard text, built from the settings, the campus and
 * today's date, and the user may change it there or in the rich-text editor. When printing,
 * relatorio takes a snapshot of that text, and each row fills a copy of it with the servant's
 * data. The text has to be complete before ppReport is called, since later edits do not reach a
 * report already built.
 */
#include "reports/treldeclaracao.h"

#include "data/relatorios/moldura.h"
#include "data/sessao.h"
#include "data/tdm.h"
#include "platform/dialogs/dialogos.h"
#include "platform/report/format.h"
#include "platform/richtext/placeholders.h"
#include "platform/settings/settings.h"
#include "reports/configuracaofaltante.h"
#include "reports/teditartexto.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

namespace rh {

namespace declaracao {

namespace {

QTextCharFormat estilo(bool negrito)
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Tahoma")});
    f.setFontPointSize(14);
    f.setFontWeight(negrito ? QFont::Bold : QFont::Normal);
    return f;
}

void alinha(QTextCursor &c, Qt::Alignment a)
{
    // The current format is read and changed rather than built anew, so the paragraph's other
    // properties survive.
    QTextBlockFormat b = c.blockFormat();
    b.setAlignment(a);
    c.setBlockFormat(b);
}

} // namespace

richtext::Placeholders valores(const std::function<QVariant(const QString &)> &coluna)
{
    // Every marker gets an entry, with an empty text when the column is null, so a missing value
    // prints as nothing instead of leaving the marker in the declaration.
    richtext::Placeholders out;
    for (const Marcador &m : marcadores) {
        const QVariant v = coluna(QString::fromLatin1(m.coluna));
        QString texto;
        if (!v.isNull()) {
            // Dates lose their time part: 5 March 2010 at 00:00 becomes 05/03/2010.
            if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                texto = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else
                texto = v.toString();
        }
        out.append({QString::fromUtf8(m.texto), texto});
    }
    return out;
}

QString dataPorExtenso(const QDate &d)
{
    static const char *const meses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                        "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    // An invalid date has month 0, which would index before the start of the table.
    if (!d.isValid())
        return {};
    // The day is not padded but the year is, to four digits: "5 de março de 2024".
    return QStringLiteral("%1 de %2 de %3").arg(d.day()).arg(QString::fromUtf8(meses[d.month() - 1])).arg(d.year(), 4, 10, QLatin1Char('0'));
}

void escreveTextoPadrao(QTextDocument &doc, const QDate &hoje, const QString &cidade, const QString &signatario,
                        const QString &instituicao)
{
    doc.clear();
    QTextCursor c(&doc);
    // One edit block makes the whole text a single change to the document.
    c.beginEditBlock();
    // 1. Title
    c.setCharFormat(estilo(true));
    // The block's own character format is set as well, since it governs the paragraph while it is
    // empty.
    c.setBlockCharFormat(estilo(true));
    alinha(c, Qt::AlignHCenter);
    c.insertText(QStringLiteral("DECLARAÇÃO DE EXECUÇÃO DE ATIVIDADES"), estilo(true));
    for (int i = 0; i < 4; ++i)
        c.insertBlock(c.blockFormat(), estilo(true));
    // 2. Body, then the place and date
    alinha(c, Qt::AlignLeft);
    // Alignment and character format are set on the paragraph the cursor has reached; the blocks
    // inserted after it copy that alignment.
    c.setBlockCharFormat(estilo(false));
    const QTextCharFormat regular = estilo(false);
    // The words between angle brackets are the markers replaced for each servant. They must match
    // the texts in marcadores letter for letter, or they print as they stand.
    const QString corpo =
        QStringLiteral("        A Diretoria de Desenvolvimento de Recursos Humanos/VLMVARCENA declara, para os devidos "
                       "fins, que <nome do servidor>, matrícula SIAPE n° <nº da matricula>, é ocupante do cargo de "
                       "<cargo>,  admitido(a) em <dtadmissao>, portador da Carteira de Identidade nº <identidade>, "
                       "CPF nº <cpf>, é servidor do ")
        + instituicao + QStringLiteral(", no <unidade>, lotado no(a) <lotação do servidor>.");
    // n breaks leave n - 1 blank lines, so quebras(3) separates two paragraphs by two.
    auto quebras = [&](int n) {
        for (int i = 0; i < n; ++i)
            c.insertBlock(c.blockFormat(), regular);
    };
    c.insertText(corpo, regular);
    quebras(3);
    c.insertText(QStringLiteral("        Por ser verdade, firmo  a presente declaração."), regular);
    quebras(3);
    // Without a city the line starts with the date, not with a comma.
    c.insertText(QString(8, u' ') + (cidade.isEmpty() ? QString() : cidade + QStringLiteral(", ")) +
                     dataPorExtenso(hoje),
                 regular);
    quebras(3);
    // 3. Signature
    alinha(c, Qt::AlignHCenter);
    c.setBlockCharFormat(estilo(true));
    c.insertText(signatario, estilo(true));
    c.insertBlock(c.blockFormat(), estilo(true));
    c.insertText(QStringLiteral("DIRETOR"), estilo(true));
    c.endEditBlock();
}

QString cidadeDoCampus()
{
    // Without the data module there is no connection to ask, and the declaration simply goes
    // without a city.
    if (!TDM::existe())
        return {};
    return TDM::instancia()
        .conexao()
        .valor(QStringLiteral("select CIDADE from ZENT_UNIDADES where CODUNIDADE = CAST(:CODUNIDADE AS integer)"),
               {{QStringLiteral("CODUNIDADE"), sessao().CodUnidade}})
        .toString()
        .trimmed();
}

QString cidadeDaDeclaracao()
{
    // The setting wins over the campus; one holding only spaces counts as empty.
    const QString cidade = Settings::value(chave::DECL_CIDADE).trimmed();
    return cidade.isEmpty() ? cidadeDoCampus() : cidade;
}

report::Report relatorio(const QTextDocument &texto)
{
    report::Report r;
    molduraA4Retrato(r);
    // This comes after molduraA4Retrato so that an empty band replaces any footer set up there.
    r.pageFooter = report::Band(); // no visible footer
    const double largura = r.page.contentWidthMm();
    r.pageHeader.heightMm = moldura::alturaCabecalhoMm + 6;

    // The text is taken once for the whole run; each servant fills a copy.
    auto modelo = std::make_shared<const QTextDocumentFragment>(&texto);
    // insertFragment puts the first paragraph into the block already in the target document, which
    // can lose that paragraph's own format. It is kept here so each copy can have it back.
    const QTextBlockFormat primeiroBloco = texto.begin().blockFormat();
    const QTextCharFormat primeiroCaractere = texto.begin().charFormat();
    report::Font fonte{QStringLiteral("Tahoma"), 10, false, false, false};
    r.detail.heightMm = 10;
    r.detail.add(report::Element::richText({0, 0, largura, 10}, {})
                     .withFont(fonte)
                     .document([modelo, primeiroBloco, primeiroCaractere](QTextDocument &doc,
                                                                         const report::RowContext &ctx) {
                         QTextCursor c(&doc);
                         c.insertFragment(*modelo);
                         // The first cursor is at the end of the inserted text by now, so a new
                         // one is needed to reach the first paragraph.
                         QTextCursor inicio(&doc);
                         inicio.setBlockFormat(primeiroBloco);
                         inicio.setBlockCharFormat(primeiroCaractere);
                         // The markers are replaced in the row's copy only; the model keeps them
                         // for the next servant. The inner lambda holds ctx by reference, which is
                         // fine because valores uses it up before returning.
                         richtext::replacePlaceholders(doc, valores([&ctx](const QString &c) { return ctx.value(c); }));
                     }));
    // Each servant's declaration on a page of its own.
    r.addGroup(QStringLiteral("NUMMATRIC")).newPage = true;
    return r;
}

} // namespace declaracao

TFormRelDeclaracao::TFormRelDeclaracao(QWidget *parent) : TMasterRelatorio(parent)
{
    setObjectName(QStringLiteral("TFormRelDeclaracao"));
    setWindowTitle(QStringLiteral("Declaração"));
    // The marker values are looked up by column name in these rows, so a new marker needs its
    // column in this statement too.
    Query.setSql(QStringLiteral("SELECT NUMMATRIC, NOME, UNIDADE, DTADMISSAO, DESCRCARGO, IDENTIDADE, CPF, NOMESETOR "
                                "FROM ZENT_VW_SERVIDORES where 0=0"));
    Query.defineField(QStringLiteral("NUMMATRIC"), QStringLiteral("Matrícula"));
    Query.defineField(QStringLiteral("NOME"), QStringLiteral("Nome"));
    Query.defineField(QStringLiteral("UNIDADE"), QStringLiteral("Unidade"));
    Query.defineField(QStringLiteral("DTADMISSAO"), QStringLiteral("Admissão"));
    Query.defineField(QStringLiteral("DESCRCARGO"), QStringLiteral("Cargo"));
    Query.defineField(QStringLiteral("IDENTIDADE"), QStringLiteral("Identidade"));
    Query.defineField(QStringLiteral("CPF"), QStringLiteral("CPF"));
    Query.defineField(QStringLiteral("NOMESETOR"), QStringLiteral("Lotação"));

    gbConteudo = new QGroupBox(QStringLiteral("Conteúdo da Declaração"));
    auto *v = new QVBoxLayout(gbConteudo);
    reDeclaracao = new QTextEdit;
    reDeclaracao->setObjectName(QStringLiteral("reDeclaracao"));
    reDeclaracao->setLineWrapMode(QTextEdit::NoWrap);
    reDeclaracao->setAcceptRichText(true);
    reDeclaracao->setMinimumHeight(170);
    // This font applies only to text without one of its own; the standard text brings its own
    // 14-point formats.
    QFont padrao(QStringLiteral("Tahoma"));
    padrao.setPointSize(10);
    reDeclaracao->document()->setDefaultFont(padrao);
    btnEditarTexto = new QPushButton(QStringLiteral("Editar Texto..."));
    // Keeps Enter pressed elsewhere in the dialog from opening the editor.
    btnEditarTexto->setAutoDefault(false);
    v->addWidget(reDeclaracao);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(btnEditarTexto);
    v->addLayout(h);
    auto *lx = new QVBoxLayout(extras());
    lx->setContentsMargins(0, 0, 0, 0);
    lx->addWidget(gbConteudo);
    conecta(btnEditarTexto, &QPushButton::clicked, this, [this](bool) { EditarTextoClick(); });

    // The document is read when the factory runs, so whatever was typed up to then is printed.
    ppReport = [this] { return declaracao::relatorio(*reDeclaracao->document()); };
    // Its rows are read only by the declarations: streamed.
    setLinhasEmFluxo(true);
    escreveTextoPadrao();
}

void TFormRelDeclaracao::escreveTextoPadrao()
{
    const QDate hoje = TDM::instancia().agora().date();
    // A blank signatory gives way to linhaAssinatura(), a line to sign on.
    const QString signatario = Settings::value(chave::DECL_SIGNATARIO).trimmed();
    declaracao::escreveTextoPadrao(*reDeclaracao->document(), hoje, declaracao::cidadeDaDeclaracao(),
                                   signatario.isEmpty() ? linhaAssinatura() : signatario,
                                   Settings::value(chave::INSTITUICAO_NOME));
    // Brings the view back to the title after the rewrite.
    reDeclaracao->moveCursor(QTextCursor::Start);
}

void TFormRelDeclaracao::showEvent(QShowEvent *e)
{
    TMasterRelatorio::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Going on would overwrite the user's edited text with the standard one.
    if (e->spontaneous())
        return;
    protege([this] {
        // Each real opening starts from the standard text again, with the current date and
        // settings; edits from an earlier opening are dropped.
        escreveTextoPadrao();
        if (m_avisouConfiguracao)
            return;
        // Set before the calls below, so that a failure in them does not repeat the warning at the
        // next opening.
        m_avisouConfiguracao = true;
        // Asked for separately from the setting, so the warning can name the city that
        // cidadeDaDeclaracao falls back on.
        const QString campus = declaracao::cidadeDoCampus();
        avisaConfiguracoesFaltantes(configuracoesVazias(
            {{QString::fromLatin1(chave::DECL_CIDADE),
              campus.isEmpty() ? QStringLiteral("a linha da data sai sem a cidade.")
                               : QStringLiteral("usada a cidade do campus, %1.").arg(campus)},
             {QString::fromLatin1(chave::DECL_SIGNATARIO),
              QStringLiteral("a declaração sai com uma linha em branco para a assinatura.")}}));
    });
}

void TFormRelDeclaracao::EditarTextoClick()
{
    // The document passed is the one ppReport reads, so a returned text is what prints next, with
    // nothing to copy over.
    TFormEditarTexto::editaTexto(*reDeclaracao->document(), QStringLiteral("RelDeclarao"), this);
}

} // namespace rh
