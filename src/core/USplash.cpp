#include "USplash.h"

#include "Globais.h"
#include "Relogio.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

namespace {
// Loads imgSplash/<Nome> of the working folder into Imagem when the file exists.
void CarregaImagem(QLabel* Imagem, const QString& Nome)
{
    const QString arquivo = QDir::current().filePath(QStringLiteral("imgSplash/") + Nome);
    if (!QFileInfo::exists(arquivo))
        return;
    QPixmap p(arquivo);
    if (!p.isNull())
        Imagem->setPixmap(p);
}

QPixmap FundoPadrao(QSize Tamanho)
{
    QPixmap p(Tamanho);
    QPainter pintor(&p);
    QLinearGradient g(0, 0, Tamanho.width(), Tamanho.height());
    g.setColorAt(0, QColor(0x4B, 0x2C, 0x6B));
    g.setColorAt(1, QColor(0xC9, 0xB8, 0xDE));
    pintor.fillRect(p.rect(), g);
    QFont f = pintor.font();
    f.setPointSize(34);
    f.setBold(true);
    pintor.setFont(f);
    pintor.setPen(Qt::white);
    pintor.drawText(QRect(24, 20, Tamanho.width() - 48, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PDV"));
    f.setPointSize(12);
    f.setBold(false);
    pintor.setFont(f);
    pintor.drawText(QRect(26, 96, Tamanho.width() - 48, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PAF-ECF"));
    return p;
}

// A database drum.
QPixmap DesenhoBanco()
{
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(0x2E, 0x1A, 0x47), 2));
    pintor.setBrush(QColor(0xF2, 0xC9, 0x4C));
    for (int y : {30, 20, 10}) {
        pintor.drawRect(QRectF(8, y, 32, 10));
        pintor.drawEllipse(QRectF(8, y + 5, 32, 10));
        pintor.setPen(Qt::NoPen);
        pintor.drawRect(QRectF(9, y + 4, 30, 6));
        pintor.setPen(QPen(QColor(0x2E, 0x1A, 0x47), 2));
    }
    pintor.drawEllipse(QRectF(8, 5, 32, 10));
    return p;
}

QLabel* Figura(QWidget* Pai, QStyle::StandardPixmap Icone, int X, int Y)
{
    QLabel* l = new QLabel(Pai);
    l->setPixmap(Pai->style()->standardIcon(Icone).pixmap(48, 48));
    l->setGeometry(X, Y, 48, 48);
    l->setAlignment(Qt::AlignCenter);
    l->hide();
    return l;
}
}  // namespace

TFSplash::TFSplash(QWidget* Parent) : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FSplash"));
    setWindowTitle(QStringLiteral("PAF-ECF Bem vindo"));
    setFixedSize(692, 252);

    imgPrincipal = new QLabel(this);
    imgPrincipal->setGeometry(0, 0, 692, 252);
    imgPrincipal->setPixmap(FundoPadrao(size()));
    imgPrincipal->setScaledContents(true);

    lbAviso = new QLabel(QStringLiteral("MENU FISCAL INACESSÍVEL NESTA TELA"), this);
    QFont negrito = lbAviso->font();
    negrito.setBold(true);
    negrito.setPointSize(11);
    lbAviso->setFont(negrito);
    lbAviso->setStyleSheet(QStringLiteral("color: red;"));
    lbAviso->setGeometry(300, 16, 380, 24);
    lbAviso->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    imgBanco = Figura(this, QStyle::SP_DriveHDIcon, 24, 150);
    imgBanco->setPixmap(DesenhoBanco());
    imgECF = Figura(this, QStyle::SP_ComputerIcon, 84, 150);
    imgTEF = Figura(this, QStyle::SP_DriveNetIcon, 144, 150);
    imgOperadoras = Figura(this, QStyle::SP_DialogApplyButton, 204, 150);

    lbMensagem = new QLabel(this);
    lbMensagem->setGeometry(24, 204, 644, 22);
    QFont mensagem = lbMensagem->font();
    mensagem.setPointSize(10);
    lbMensagem->setFont(mensagem);
    lbMensagem->setStyleSheet(QStringLiteral("color: #1E1030;"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(24, 228, 644, 14);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMinimum(0);
    ProgressBar1->hide();

    CarregaImagem(imgPrincipal, QStringLiteral("imgPrincipal.jpg"));
    CarregaImagem(imgBanco, QStringLiteral("imgBanco.jpg"));
    CarregaImagem(imgECF, QStringLiteral("imgECF.jpg"));
    CarregaImagem(imgTEF, QStringLiteral("imgTEF.jpg"));
    CarregaImagem(imgOperadoras, QStringLiteral("imgOperadoras.jpg"));

    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
}

TFSplash::~TFSplash()
{
    if (FSplash == this)
        FSplash = nullptr;
}

void TFSplash::Mensagem(const QString& Texto, bool MostraBanco)
{
    lbMensagem->setText(Texto);
    QCoreApplication::processEvents();
    Dorme(500);
    if (MostraBanco)
        imgBanco->show();
}

void TFSplash::AtualizaBanco() {}
