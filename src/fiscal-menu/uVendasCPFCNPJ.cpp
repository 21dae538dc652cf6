/*
 * Asks for a CPF or CNPJ, a month and a year, has UPAF write the matching sales to a text file and
 * opens that file in the viewer. The constructor builds the fields and fills them through
 * FormActivate; an event filter restores the month when its field is left blank or zero.
 */
#include "uVendasCPFCNPJ.h"

#include "Aplicacao.h"
#include "Caminhos.h"
#include "Relogio.h"
#include "UPAFArquivos.h"
#include "Visualizador.h"
#include "EntradaQt.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TFormVendasCPFCNPJ::TFormVendasCPFCNPJ(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormVendasCPFCNPJ"));
    setWindowTitle(QStringLiteral("Vendas Identificadas CPF/CNPJ"));
    edt1 = new QLineEdit(this);
    edtMes = new QLineEdit(this);
    edtAno = new QLineEdit(this);
    // The pattern also matches empty text, so a field can be cleared while typing.
    for (QLineEdit* e : {edtMes, edtAno})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    btnGerar = new QPushButton(QStringLiteral("Gerar"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Informe o CNPJ ou CPF:"), this), 0, 0);
    g->addWidget(edt1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Mês:"), this), 1, 0);
    g->addWidget(edtMes, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Ano:"), this), 2, 0);
    g->addWidget(edtAno, 2, 1);
    g->addWidget(btnGerar, 3, 0);
    g->addWidget(btnSair, 3, 1);
    Liga(btnGerar, &QPushButton::clicked, this, &TFormVendasCPFCNPJ::btnGerarClick);
    Liga(btnSair, &QPushButton::clicked, this, &QDialog::close);
    // Without this, eventFilter would not see the month field losing focus.
    edtMes->installEventFilter(this);
    FormActivate();
}

void TFormVendasCPFCNPJ::FormActivate()
{
    // Read once, so month and year belong to the same day even around midnight.
    const QDate hoje = Hoje();
    edtMes->setText(QString::number(hoje.month()));
    edtAno->setText(QString::number(hoje.year()));
    edt1->clear();
    edt1->setFocus();
}

void TFormVendasCPFCNPJ::edtMesExit()
{
    if (edtMes->text().isEmpty() || edtMes->text() == QLatin1String("0"))
        edtMes->setText(QString::number(Hoje().month()));
}

bool TFormVendasCPFCNPJ::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    // The event still goes on to the field, which needs it for its own focus handling.
    if (Objeto == edtMes && Evento->type() == QEvent::FocusOut)
        edtMesExit();
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    // An exception must not escape into Qt's event dispatch; it is reported here and the event
    // ends.
    FalhaNaEntrada();
    return true;
}

void TFormVendasCPFCNPJ::btnGerarClick()
{
    try {
        // toInt turns an empty field into 0.
        UPAF::GeraVendasIdentificadas(edt1->text(), edtMes->text().toInt(), edtAno->text().toInt());
    } catch (...) {
        TAplicacao::MostraExcecao(std::current_exception());
        // Leaves before the viewer, which could otherwise show a file from an earlier run.
        return;
    }
    Visualizador::Abre(PastaPrograma() + QStringLiteral("VendasPorCNPJOUCPF.txt"));
}
