#pragma once
// "Relatório de Dependentes": the dependents of the servants found, or address
// labels of their holders, optionally for one kind of dependency and a range of
// birth months.
#include "framework/relatorio/tmasterrelatorio.h"
#include "reports/etiquetas.h"

#include <QList>

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QSpinBox;

namespace rh {

class TFormRelDepend : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormRelDepend(QWidget *parent = nullptr);

    // Items of "Tipo de Dependência:" and their codes, in order ("TODOS": no condition).
    static QList<QPair<QString, QString>> tiposDependencia();
    // The birth-month condition for a range (empty when either month is 0). A
    // range whose first month comes after the second runs across the year's end:
    // 11 to 2 is November, December, January and February.
    static QString condicaoMes(int inicial, int final);

    enum Tipo { Nenhum = -1, Relacao = 0, Etiquetas = 1 };

    QGroupBox *rgTipoRelatorio;
    QButtonGroup *bgTipoRelatorio;
    QRadioButton *rbRelacao;
    QRadioButton *rbEtiquetas;
    QGroupBox *rgTipoEtiqueta;
    QButtonGroup *bgTipoEtiqueta;
    QList<QRadioButton *> rbEtiqueta; // in the order of etiquetas::FormatoEndereco
    QComboBox *cbTipoDependencia;
    QGroupBox *gbMesNascimento;
    QSpinBox *edMesInicial;
    QSpinBox *edMesFinal;

    Tipo tipoEscolhido() const;
    etiquetas::FormatoEndereco formatoEscolhido() const;
    // The extra condition of the current choices.
    QString condicao() const;
    void BtnImprimirClick(bool exportar) override;
};

} // namespace rh
