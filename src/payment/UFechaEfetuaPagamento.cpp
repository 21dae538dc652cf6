/*
 * Shows a blinking strip after a sale until the drawer is shut or the operator dismisses it. The
 * constructor does the data work that belongs to the sale, before anything is visible. Showing the
 * dialog places the strip and starts Timer1, whose ticks swap the colours and test whether to
 * close. Timer, keys and mouse all end in reject() and so in done(), which runs FormClose a single
 * time. The mode in gConfiguracao.GavetaDinheiro decides the text, whether the drawer is polled
 * and whether keys may close.
 */
#include "UFechaEfetuaPagamento.h"

#include "BibliotecaBanco.h"
#include "Caminhos.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Formatacao.h"
#include "Globais.h"
#include "IniFile.h"
#include "Processos.h"
#include "Relogio.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QScreen>
#include <QSqlQuery>
#include <QTimer>

Q_LOGGING_CATEGORY(lcFechaEfetuaPagamento, "pdv.payment.gaveta")

TFFechaEfetuaPagamento::TFFechaEfetuaPagamento(QWidget* Parent, int COOVenda, int CCFVenda) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FFechaEfetuaPagamento"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(792, 87);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    JvPanel1 = new QLabel(QStringLiteral("Feche a Gaveta    --     Enter ou Esc"), this);
    JvPanel1->setObjectName(QStringLiteral("JvPanel1"));
    JvPanel1->setAlignment(Qt::AlignCenter);
    JvPanel1->setAutoFillBackground(true);
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setPixelSize(48);
    fonte.setBold(true);
    JvPanel1->setFont(fonte);
    layout->addWidget(JvPanel1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1500);
    Liga(Timer1, &QTimer::timeout, this, &TFFechaEfetuaPagamento::Timer1Timer);
    // Needs JvPanel1 to exist already. It also gives FCorTexto its first value, which FormShow
    // reuses and the blink compares.
    Cores(Qt::black, palette().color(QPalette::Window));

    // FechaComanda empties BARREST, so this condition does not hold again until the sale screen
    // fills the field anew.
    if (FCaixa && FCaixa->BARREST == QLatin1String("SIM"))
        FechaComanda();
    // A filled gCPFTroco signals that change has to be recorded. It is emptied after the insert,
    // so the next sale does not write the same record again.
    if (gUFEmpresa == QLatin1String("SC") && !gCPFTroco.isEmpty()) {
        GravaRegistroH2(COOVenda, CCFVenda);
        gCPFTroco.clear();
    }
}

TFFechaEfetuaPagamento::~TFFechaEfetuaPagamento() = default;

void TFFechaEfetuaPagamento::FechaComanda()
{
    // The account closed with the sale, in the transaction that stored it
    // (TFCaixa::FechaCargaDaVenda): only the sale screen's fields are left.
    TFCaixa& c = *FCaixa;
    c.ID_COMANDA.clear();
    c.IDEMPRESACOM.clear();
    c.TIPOCOMANDA.clear();
    c.BARREST.clear();
}

void TFFechaEfetuaPagamento::GravaRegistroH2(int COOVenda, int CCFVenda)
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    const QString serie = ecf.NumSerie();
    const QString mf = ecf.MFAdicional();
    // A number handed over by the payment screen wins; with 0 the printer is asked for its current
    // one. The CCF follows the same rule.
    const QString coo = COOVenda > 0 ? QString::number(COOVenda) : ecf.NumCOO();
    const QString ccf = CCFVenda > 0 ? QString::number(CCFVenda) : ecf.NumCCF();
    QSqlDatabase db = ConsultaBanco::Local();
    QSqlQuery q(db);
    ConsultaBanco::Executa(q, QStringLiteral("select CNPJ_CRED_CARTAO from REGISTROH1 order by ID"));
    // The row with the lowest ID supplies the value. With no row it stays empty and is stored as
    // null.
    const QString cnpjCartao = q.next() ? ConsultaBanco::Texto(q.value(0)) : QString();
    // Releases the result set before the same query object runs the next statement.
    q.finish();
    ConsultaBanco::Executa(q, QStringLiteral("select TIPO, MARCA, MODELO from ECF_IMPRESSORA where SERIE = ") +
                                  ConsultaBanco::TextoLivre(),
                           {serie});
    // These stay empty, and are stored as null, when no printer is registered under this serial
    // number.
    QString tipo, marca, modelo;
    if (q.next()) {
        tipo = ConsultaBanco::Texto(q.value(0));
        marca = ConsultaBanco::Texto(q.value(1));
        modelo = ConsultaBanco::Texto(q.value(2));
    }
    q.finish();
    // Turns an empty string into a null of string type, so that missing data is stored as NULL and
    // not as empty text.
    const auto texto = [](const QString& T) { return T.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(T); };
    // The 13 values must follow the order of the first 13 columns; the fourteenth,
    // HASH_INCREMENTO, is the literal -1 in the statement. A change amount that cannot be read is
    // stored as zero.
    ConsultaBanco::InsereComId(
        db,
        QStringLiteral("insert into REGISTROH2 (CNPJ_CRED_CARTAO, NUM_FAB, MF_ADICIONAL, TIPO_ECF, MARCA_ECF, MODELO_ECF, COO, "
                       "CCF, VALOR_TROCO, DATA_TROCO, CPF, TITULO, CNPJ_DOACAO, HASH_INCREMENTO) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, -1)"),
        {texto(cnpjCartao), serie, texto(mf), texto(tipo), texto(marca), texto(modelo), StrToInt(coo.trimmed()),
         StrToInt(ccf.trimmed()), StrToCurrDef(gValorTroco, Currency()).ToString(), Hoje(), gCPFTroco,
         QStringLiteral("0000000"), texto(gEntidadeDoacaoCNPJ)});
}

// Remembers the pair as well as painting it, because Timer1Timer works out the next phase of the
// blink from FCorTexto.
void TFFechaEfetuaPagamento::Cores(const QColor& Texto, const QColor& Fundo)
{
    FCorTexto = Texto;
    FCorFundo = Fundo;
    QPalette p = JvPanel1->palette();
    p.setColor(QPalette::WindowText, Texto);
    p.setColor(QPalette::Window, Fundo);
    JvPanel1->setPalette(p);
}

void TFFechaEfetuaPagamento::FormShow()
{
    // The text matches what the other methods accept: with 0 the drawer is not polled, with 1 a
    // key or the shut drawer closes, and with 2 FormKeyDown takes the keys without closing.
    switch (gConfiguracao.GavetaDinheiro) {
    case 0:
        JvPanel1->setText(QStringLiteral("Enter ou ESC para continuar"));
        break;
    case 1:
        JvPanel1->setText(QStringLiteral("Fechar gaveta, Enter ou ESC"));
        break;
    default:
        JvPanel1->setText(QStringLiteral("Fechar a gaveta para continuar"));
        break;
    }
    // Starts black on yellow; the first tick, 1.5 s later, turns it white on red, and the next one
    // turns it back.
    Cores(FCorTexto, Qt::yellow);
    Timer1->start();
}

void TFFechaEfetuaPagamento::showEvent(QShowEvent* Evento)
try {
    // A strip along the bottom of the sale window, which may be narrower than the
    // screen (its resolution row); of the screen when there is no sale window.
    QRect area;
    if (FCaixa && FCaixa->isVisible())
        area = FCaixa->geometry();
    else if (const QScreen* tela = screen())
        area = tela->availableGeometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. For an area with rows 0
    // to 599 and a strip 87 high, the top is 599 - 87 + 1 = 513, and the strip covers rows 513 to
    // 599.
    if (area.isValid())
        setGeometry(area.left(), area.bottom() - height() + 1, area.width(), height());
    QDialog::showEvent(Evento);
    FormShow();
} catch (...) {
    FalhaNaEntrada();
}

void TFFechaEfetuaPagamento::Timer1Timer()
{
    // Ignores a tick that arrives once closing has begun.
    if (FFechada)
        return;
    if (FCorTexto != QColor(Qt::black))
        Cores(Qt::black, Qt::yellow);
    else
        Cores(Qt::white, Qt::red);
    bool fecha = false;
    if (gConfiguracao.GavetaDinheiro > 0) {
        // A printer error is only logged. The strip stays up and the next tick asks again.
        try {
            fecha = !FDataModule->ZIVoECF->GavetaAberta();
        } catch (const std::exception& e) {
            qCWarning(lcFechaEfetuaPagamento) << "GavetaAberta:" << e.what();
        }
    }
    // In touch mode the strip goes away at the first tick, whatever the drawer's state.
    if (gTouch == QLatin1String("S"))
        fecha = true;
    if (FCaixa && FCaixa->FECHAAUTO == QLatin1String("SIM")) {
        fecha = true;
        // The request is used up here, so it closes this strip and not the one after the next
        // sale.
        FCaixa->FECHAAUTO = QStringLiteral("NAO");
    }
    if (fecha)
        reject();
}

bool TFFechaEfetuaPagamento::FormKeyDown(int Key)
{
    if (gConfiguracao.GavetaDinheiro == 2)
        return true;
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

void TFFechaEfetuaPagamento::keyPressEvent(QKeyEvent* Evento)
try {
    if (!FormKeyDown(Evento->key()))
        QDialog::keyPressEvent(Evento);
} catch (...) {
    FalhaNaEntrada();
}

// Closes without looking at GavetaDinheiro, unlike FormKeyDown.
void TFFechaEfetuaPagamento::FormClick() { reject(); }

void TFFechaEfetuaPagamento::mousePressEvent(QMouseEvent* Evento)
try {
    Q_UNUSED(Evento);
    FormClick();
} catch (...) {
    FalhaNaEntrada();
}

QString TFFechaEfetuaPagamento::ProgramaBaixaEstoque()
{
    TIniFile ini(CaminhoLocal(QStringLiteral("Conexao.ini")));
    // Trimming makes a value of blanks count as empty, which FormClose takes as no program
    // configured.
    return ini.ReadString(QStringLiteral("Retaguarda"), QStringLiteral("ProgramaBaixaEstoque"), QString()).trimmed();
}

void TFFechaEfetuaPagamento::FormClose()
{
    Timer1->stop();
    if (FCaixa)
        FCaixa->Timer3->start();
    // Errors in this step are logged and go no further, so the strip still closes and the next
    // sale is not held up.
    try {
        QSqlQuery q(ConsultaBanco::Local());
        ConsultaBanco::Executa(q, QStringLiteral("select BAIXAR_ESTOQUE_RETAGUARDA from ECF_CONFIGURACAO order by ID"));
        if (q.next() && ConsultaBanco::Texto(q.value(0)) == QLatin1String("S")) {
            QString programa = ProgramaBaixaEstoque();
            // A bare file name gets the fixed folder in front; a value containing either kind of
            // slash is used unchanged.
            if (!programa.isEmpty() && !programa.contains(u'\\') && !programa.contains(u'/'))
                programa.prepend(QStringLiteral("C:\\YELVORN\\"));
            if (!programa.isEmpty() && !ExecutaPrograma(programa))
                qCWarning(lcFechaEfetuaPagamento) << "baixa de estoque não iniciada:" << programa;
            // Written whenever the setting is "S", even if no program is configured or it could
            // not be started.
            Biblioteca::GravaLinhaArquivo(QStringLiteral("baixar.txt"), FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Agora()));
        }
    } catch (const std::exception& e) {
        qCWarning(lcFechaEfetuaPagamento) << "baixa de estoque:" << e.what();
    }
}

void TFFechaEfetuaPagamento::done(int Resultado)
try {
    // Timer, key and mouse can each ask to close. The flag is set before FormClose, so a second
    // request cannot start the stock program again.
    if (FFechada)
        return;
    FFechada = true;
    FormClose();
    QDialog::done(Resultado);
} catch (...) {
    FalhaNaEntrada();
}
