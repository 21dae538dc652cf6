/*
 * Builds the window the merge screens derive from and routes its input to their virtual methods. A
 * derived screen fills CDSMestre and then calls Inicia, which ties the current row to
 * MostraDetalhe and selects the first row. Space reaches Marca through the event filter, while F12
 * and the button lead to Confirma. The mark is no separate state: it is the text "X" in the row's
 * first cell, beside the ID. The event handlers catch exceptions and hand them to FalhaNaEntrada,
 * so that none crosses Qt's event loop.
 */
#include "MesclaTela.h"

#include "Caminhos.h"
#include "Formatacao.h"
#include "Globais.h"
#include "JanelaVenda.h"
#include "UCaixa.h"
#include "EntradaQt.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Empty when the picture is not on disk, which callers test to go on without it.
QString Imagem(const char* Caminho)
{
    const QString arquivo = CaminhoLocal(QString::fromLatin1(Caminho));
    return QFileInfo::exists(arquivo) ? arquivo : QString();
}

QTableView* Grade(QWidget* Dono, QStandardItemModel* Modelo)
{
    auto* g = new QTableView(Dono);
    g->setModel(Modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

}  // namespace

TMesclaTela::TMesclaTela(QWidget* Parent, const QString& Nome, const QString& Titulo, int Altura, const char* Fundo,
                         const char* Icone)
    : QDialog(Parent)
{
    setObjectName(Nome);
    setWindowTitle(Titulo);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Closing just hides the window; its lifetime stays with whoever created it, who can still
    // read its grids afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Set before the centring and the background, which both take the window's size from here.
    setFixedSize(700, Altura);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    if (const QString fundo = Imagem(Fundo); !fundo.isEmpty()) {
        QPalette p = palette();
        // Stretched to the exact window size, its proportions not kept.
        p.setBrush(QPalette::Window, QPixmap(fundo).scaled(size()));
        setPalette(p);
        setAutoFillBackground(true);
    }
    if (const QString icone = Imagem(Icone); !icone.isEmpty())
        setWindowIcon(QIcon(icone));

    CDSMestre = new QStandardItemModel(this);
    CDSDetalhe = new QStandardItemModel(this);
    GradeMestre = Grade(this, CDSMestre);
    GradeMestre->setObjectName(QStringLiteral("GradeMestre"));
    GradeDetalhe = Grade(this, CDSDetalhe);
    GradeDetalhe->setObjectName(QStringLiteral("GradeDetalhe"));
    // The filter sees the grid's keys before the grid does, which would otherwise use Space for
    // its own selection.
    GradeMestre->installEventFilter(this);
    btnConfirma = new QPushButton(QStringLiteral("&Confirma (F12)"), this);
    btnCancela = new QPushButton(QStringLiteral("Ca&ncela (ESC)"), this);
    for (const auto& [botao, imagem] : {std::pair{btnConfirma, "imgLayout\\Telas\\icons\\F12_confirma.png"},
                                        std::pair{btnCancela, "imgLayout\\Telas\\icons\\Esc_cancela.png"}})
        if (const QString arquivo = Imagem(imagem); !arquivo.isEmpty())
            botao->setIcon(QIcon(arquivo));
    auto* titulo = new QLabel(Titulo, this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font: bold 14pt;"));

    auto* l = new QVBoxLayout(this);
    l->addWidget(titulo);
    // The grids share the free height 3 to 2: of 500 pixels, about 300 go to the master and 200 to
    // the detail.
    l->addWidget(GradeMestre, 3);
    l->addWidget(GradeDetalhe, 2);
    Corpo = new QVBoxLayout;
    l->addLayout(Corpo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    l->addLayout(botoes);

    Liga(btnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    Liga(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TMesclaTela::Inicia()
{
    // To be called once the derived object can answer MostraDetalhe, not from this class's
    // constructor, where it is still pure virtual. The selection model belongs to the model now
    // set: another setModel on the grid would leave this link behind.
    Liga(GradeMestre->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Atual) { MostraDetalhe(Atual.row()); });
    PrimeiraLinha();
}

void TMesclaTela::PrimeiraLinha()
{
    // With rows, the detail is filled through the link made in Inicia; without any, no row can
    // become current, so -1 tells the screen directly that there is nothing to show.
    if (CDSMestre->rowCount() > 0)
        GradeMestre->setCurrentIndex(CDSMestre->index(0, 0));
    else
        MostraDetalhe(-1);
}

int TMesclaTela::IdMestre(int Linha) const
{
    const QStandardItem* i = Linha >= 0 ? CDSMestre->item(Linha, 0) : nullptr;
    return i ? i->data(Qt::UserRole).toInt() : 0;
}

bool TMesclaTela::Marcado(int Linha) const
{
    const QStandardItem* i = Linha >= 0 ? CDSMestre->item(Linha, 0) : nullptr;
    return i && i->text() == u"X";
}

void TMesclaTela::Marca()
{
    const int linha = GradeMestre->currentIndex().row();
    if (QStandardItem* i = linha >= 0 ? CDSMestre->item(linha, 0) : nullptr)
        i->setText(i->text() == u"X" ? QString() : QStringLiteral("X"));
}

// The cell has no owner until the caller puts it in a model, which then deletes it.
QStandardItem* TMesclaTela::Celula(const QString& Texto, Qt::Alignment Alinhamento)
{
    auto* c = new QStandardItem(Texto);
    c->setTextAlignment(Alinhamento);
    return c;
}

QStandardItem* TMesclaTela::Numerica(const QString& Mascara, double Valor)
{
    return Celula(FormatFloat(Mascara, Valor), Qt::AlignRight | Qt::AlignVCenter);
}

void TMesclaTela::MensagemCaixa(const QString& Texto)
{
    if (FCaixa && FCaixa->labelMensagens)
        FCaixa->labelMensagens->setText(Texto);
}

// The old text is read in the initializer, before the body replaces it.
TMesclaTela::TAvisoDeMescla::TAvisoDeMescla(const QString& Texto)
    : FAnterior(FCaixa && FCaixa->labelMensagens ? FCaixa->labelMensagens->text() : QString())
{
    MensagemCaixa(Texto);
}

// Runs on an early return or an exception as well, so a caller need only call Conclui on success.
TMesclaTela::TAvisoDeMescla::~TAvisoDeMescla()
{
    if (!FConcluido)
        MensagemCaixa(FAnterior);
}

void TMesclaTela::keyPressEvent(QKeyEvent* Evento)
try {
    if (Evento->key() == Qt::Key_F12) {
        Confirma();
        return;
    }
    // Esc takes this path, and QDialog turns it into reject.
    QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

bool TMesclaTela::eventFilter(QObject* Objeto, QEvent* Evento)
try {
    if (Objeto == GradeMestre && Evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Evento)->key() == Qt::Key_Space) {
        Marca();
        // Reports the key as handled, so the grid does not act on it too.
        return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
} catch (...) {
    FalhaNaEntrada();
    return true;
}

void TMesclaTela::showEvent(QShowEvent* Evento)
try {
    JanelaVenda::AplicaCorJanelasInternas(*this);
    // Space marks a row just while this grid has the focus, so it is given at each showing.
    GradeMestre->setFocus();
    QDialog::showEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}
