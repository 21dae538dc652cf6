// Sales paid with two or three payment types on the plain-printer emulator, as a first
// run sells: the printed coupon's lines, SOMA and TROCO, the printer's totals per method,
// the stored payments and the change agree, whatever the order the types came in; and a
// cheque is taken only with its cheque data.
#include "../sale/CaixaTeste.h"
#include "Ambiente.h"
#include "ChaveEADTeste.h"
#include "DialogosTeste.h"
#include "EmuladorTeste.h"
#include "PortasDoPrograma.h"
#include "UECF.h"
#include "barcode/ZIVoLCB.h"
#include "scale/ZIVoBAL.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "UCheques.h"
#include "UEfetuaPagamento.h"
#include "ZIVoECFNaoFiscal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <algorithm>

#include <unistd.h>

namespace {

// The sale screen over the emulator on the port FILE:cupom.txt of the program folder,
// with the first run's payment types (DINHEIRO 01, CHEQUE 02 with cheque data, CARTAO 03
// without a payment manager), a customer for cheques and a product of 15,50.
class PagamentoEmulador : public TesteCaixa {
protected:
    void SetUp() override
    {
        TesteCaixa::SetUp();
        if (HasFatalFailure())
            return;
        ECF().Desativar();
        // The virtual printer's state file goes: its name differs only in case.
        TesteAmbiente::Apaga(TesteCaixa::Estado());
        TesteAmbiente::Apaga(Estado());
        TesteAmbiente::Apaga(DetalheImpressora());
        TesteAmbiente::Apaga(Cupom());
        EscreveEstadoEmulador(Estado(), {"DINHEIRO", "CHEQUE", "CARTAO"}, "BE0123");
        Executa("update ECF_IMPRESSORA set MODELO_ZIVO = 'ecfNaoFiscal' where ID = 1");
        Executa("update ECF_CONFIGURACAO set PORTA_ECF = 'FILE:cupom.txt'");
        Executa("insert into CLIENTE (ID, NOME, CPF_CNPJ) values (5, 'MARIA DA SILVA', '12345678909')");
        Produto(1, "7891000100103", "ARROZ", "15.5", 100, 2, "18");
        AbreMovimento();
        Inicia();
        ASSERT_EQ(ECF().Modelo(), ecfNaoFiscal);
    }
    void TearDown() override
    {
        gVendaCabecalho = TVendaCabecalhoVO();
        TesteCaixa::TearDown();
        TesteAmbiente::Apaga(Estado());
        TesteAmbiente::Apaga(DetalheImpressora());
        TesteAmbiente::Apaga(Cupom());
    }
    static QString Estado() { return PastaPrograma() + "ZIVoECF001.INI"; }
    static QString DetalheImpressora() { return PastaPrograma() + "ZIVoECF001.MFD"; }
    static QString Cupom() { return PastaPrograma() + "cupom.txt"; }
    // The emulator's day total of each method: DINHEIRO, CHEQUE, CARTAO.
    QList<double> TotaisDoDia()
    {
        QList<double> t;
        for (const auto& f : static_cast<TZIVoECFNaoFiscal&>(*ECF().ECF()).FormasPagamentoNaoFiscal())
            t << f.TotalDia;
        return t;
    }
    // The next dialog is the payment screen, shown and activated as F7 does, where Acao pays.
    static void Pagamento(TDialogosRoteiro& Dialogos, std::function<void(TFEfetuaPagamento&)> Acao)
    {
        Dialogos.Form(
            [Acao](QDialog& D) {
                auto& p = dynamic_cast<TFEfetuaPagamento&>(D);
                p.FormShow();
                p.FormActivate();
                Acao(p);
                return p.result();
            },
            "TFEfetuaPagamento");
    }
    // One item sold and paid with 20,00 in cash, the printer then let go (as at the end of
    // the program).
    void VendeEmDinheiroEDesativa()
    {
        Digita("7891000100103", true);
        {
            TDialogosRoteiro dialogos;
            Pagamento(dialogos, [](TFEfetuaPagamento& P) {
                P.ComboTipoPagamento->setCurrentIndex(P.ComboTipoPagamento->findText("DINHEIRO"));
                P.EditValorPago->setText("20,00");
                P.EditValorPagoExit();
                P.botaoSimClick();
            });
            dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
            FCaixa->IniciaEncerramentoVenda();
        }
        ECF().Desativar();
    }
    // One cheque of Valor confirmed on the cheque screen.
    static std::function<int(QDialog&)> Cheque(const QString& Valor)
    {
        return [Valor](QDialog& D) {
            auto& f = dynamic_cast<TFCheques&>(D);
            f.edBanco->setText("001");
            f.edAgencia->setText("1234");
            f.edConta->setText("55555-6");
            f.edNumero->setText("100200");
            f.edValor->setText(Valor);
            f.btConfirmaClick();
            return f.result();
        };
    }
};

TEST_P(PagamentoEmulador, DuasOuTresFormasConferemCupomImpressoraEBanco)
{
    const QStringList tipos{"DINHEIRO", "CHEQUE", "CARTAO"};
    // Every order of two and of three types: the earlier ones 5,00 each, the last 20,00.
    QList<QStringList> ordens;
    for (const QString& a : tipos)
        for (const QString& b : tipos)
            if (a != b) {
                ordens << QStringList{a, b};
                for (const QString& c : tipos)
                    if (c != a && c != b)
                        ordens << QStringList{a, b, c};
            }
    ASSERT_EQ(ordens.size(), 12);
    for (const QStringList& ordem : ordens) {
        SCOPED_TRACE(ordem.join(" + ").toStdString());
        const qsizetype impresso = TesteAmbiente::LeArquivo(Cupom()).size();
        const QList<double> antes = TotaisDoDia();
        const int pagamentos = Valor("select count(*) from ECF_TOTAL_TIPO_PGTO").toInt();
        Digita("7891000100103", true);
        ASSERT_EQ(gEstadoTerminal, 1);
        gVendaCabecalho.IdCliente = 5;
        QList<double> pagos{0, 0, 0};
        {
            TDialogosRoteiro dialogos;
            Pagamento(dialogos, [&](TFEfetuaPagamento& p) {
                for (int i = 0; i < ordem.size(); ++i) {
                    const QString valor = i + 1 < ordem.size() ? "5,00" : "20,00";
                    pagos[tipos.indexOf(ordem[i])] += valor.left(valor.size() - 3).toDouble();
                    p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText(ordem[i]));
                    p.EditValorPago->setText(valor);
                    p.EditValorPagoExit();
                    p.botaoSimClick();
                }
            });
            // The cheque screen opens when its type's line is confirmed, with its amount.
            if (ordem.contains("CHEQUE"))
                dialogos.Form(Cheque(ordem.last() == "CHEQUE" ? "20,00" : "5,00"), "TFCheques");
            dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
            FCaixa->IniciaEncerramentoVenda();
            EXPECT_EQ(dialogos.Pendentes(), 0);
            for (const TDialogoMostrado& m : dialogos.Mostrados())
                EXPECT_EQ(m.Tipo, TDialogoMostrado::dlForm) << m.Texto.toStdString();
        }
        EXPECT_EQ(gEstadoTerminal, 0);
        const double soma = 5.0 * (ordem.size() - 1) + 20;
        const double troco = soma - 15.5;

        // The coupon: the payments in the order typed, SOMA and TROCO.
        const QString cupom = QString::fromLatin1(TesteAmbiente::LeArquivo(Cupom()).mid(impresso));
        QStringList linhas;
        for (QString l : cupom.split("\r\n")) {
            l.remove(QRegularExpression("[\\x00-\\x1f]"));  // the expanded print's commands
            l = l.simplified();
            if (l.startsWith("SOMA") || l.startsWith("TROCO") ||
                std::any_of(tipos.begin(), tipos.end(), [&l](const QString& T) { return l.startsWith(T + ' '); }))
                linhas << l;
        }
        QStringList esperadas;
        for (int i = 0; i < ordem.size(); ++i)
            esperadas << ordem[i] + (i + 1 < ordem.size() ? " 5,00" : " 20,00");
        esperadas << "SOMA R$ " + FormatFloat("0.00", soma) << "TROCO R$ " + FormatFloat("0.00", troco);
        EXPECT_EQ(linhas, esperadas) << cupom.toStdString();
        EXPECT_FALSE(cupom.contains("Erro"));

        // The printer's totals per method (the change comes out of DINHEIRO).
        const QList<double> depois = TotaisDoDia();
        ASSERT_EQ(depois.size(), 3);
        EXPECT_NEAR(depois[0] - antes[0], pagos[0] - troco, 0.001);
        EXPECT_NEAR(depois[1] - antes[1], pagos[1], 0.001);
        EXPECT_NEAR(depois[2] - antes[2], pagos[2], 0.001);

        // The stored payments, in the order typed, and the header's received and change.
        QStringList gravados;
        for (const QString& l : Linhas("select T.DESCRICAO, P.VALOR from ECF_TOTAL_TIPO_PGTO P join ECF_TIPO_PAGAMENTO T "
                                       "on T.ID = P.ID_ECF_TIPO_PAGAMENTO order by P.ID")
                                    .mid(pagamentos))
            gravados << l;
        QStringList esperados;
        for (int i = 0; i < ordem.size(); ++i)
            esperados << ordem[i] + (i + 1 < ordem.size() ? "|5" : "|20");
        EXPECT_EQ(gravados, esperados);
        EXPECT_EQ(Valor("select STATUS_VENDA, VALOR_RECEBIDO, TROCO from ECF_VENDA_CABECALHO order by ID desc"),
                  QString("F|%1|%2").arg(soma).arg(troco));
    }
    EXPECT_EQ(Valor("select count(*) from ECF_CHEQUE_CLIENTE"), "10");
}

// The cheque type: its screen opens once per choice, one Cancela closes it, and the
// confirmation bar alone takes no cheque payment: it opens the screen again.
TEST_P(PagamentoEmulador, ChequeSoComSeusDados)
{
    Digita("7891000100103", true);
    gVendaCabecalho.IdCliente = 5;
    TDialogosRoteiro dialogos;
    Pagamento(dialogos, [](TFEfetuaPagamento& p) {
        p.ComboTipoPagamento->setCurrentIndex(p.ComboTipoPagamento->findText("CHEQUE"));
        // Leaving the type box twice: one screen.
        p.ComboTipoPagamentoExit();
        p.ComboTipoPagamentoExit();
        EXPECT_EQ(p.CDSValores->rowCount(), 0);
        // "Sim" on the bar after the cancel: the screen again, nothing recorded when
        // it is cancelled once more.
        p.EditValorPago->setText("15,50");
        p.EditValorPagoExit();
        p.botaoSimClick();
        EXPECT_EQ(p.CDSValores->rowCount(), 0);
        EXPECT_FALSE(p.panelConfirmaValores->isVisibleTo(&p));
        // Confirmed with a cheque: the line of the cheque's amount.
        p.EditValorPagoExit();
        p.botaoSimClick();
    });
    const auto cancela = [](QDialog& D) {
        auto& f = dynamic_cast<TFCheques&>(D);
        // Its amount: what is left to pay.
        EXPECT_EQ(f.edValor->text(), "15,50");
        f.btCancela->click();
        return f.result();
    };
    dialogos.Form(cancela, "TFCheques");
    dialogos.Form(cancela, "TFCheques");
    // Confirming with the fields empty adds nothing and stays open; then a cheque.
    dialogos.Form(
        [](QDialog& D) {
            auto& f = dynamic_cast<TFCheques&>(D);
            f.edBanco->clear();
            TDialogosRoteiro vazio;
            vazio.Mensagem(Dialogs::mrOk, "Banco inválido!");
            f.btConfirmaClick();
            EXPECT_FALSE(f.Gravado());
            return Cheque("15,50")(D);
        },
        "TFCheques");
    dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFFechaEfetuaPagamento");
    FCaixa->IniciaEncerramentoVenda();
    EXPECT_EQ(dialogos.Pendentes(), 0);
    EXPECT_EQ(gEstadoTerminal, 0);
    EXPECT_EQ(Linhas("select ID_ECF_TIPO_PAGAMENTO, VALOR from ECF_TOTAL_TIPO_PGTO"), QStringList({"2|15.5"}));
    EXPECT_EQ(Linhas("select B.CODIGO, C.VALOR_CHEQUE from ECF_CHEQUE_CLIENTE C join BANCO B on B.ID = C.ID_BANCO"),
              QStringList({"001|15.5"}));
}

// The starter data carry the common banks by their COMPE code.
TEST_P(PagamentoEmulador, BancosDaPrimeiraExecucao)
{
    for (const char* codigo : {"001", "033", "104", "237", "341", "748", "756"}) {
        TFCheques f;
        f.edBanco->setText(QString::number(QString::fromLatin1(codigo).toInt()));  // typed without its zeros
        f.edBancoExit();
        EXPECT_EQ(f.edBanco->text(), codigo);
        EXPECT_EQ(f.Banco.Id, QString::fromLatin1(codigo).toInt()) << codigo;
    }
}

// The till's start on an emulator whose memory was lost, damaged or swapped for a link
// between two days: the printer is refused with what is wrong, in one message (which
// offers a manager the rebuild from the detail memory when there is one to rebuild from),
// the till opens for queries only, with no movement screen, and nothing is numbered (the
// state file is left as it was); the memory put back, the till sells on.
TEST_P(PagamentoEmulador, MemoriaDoEmuladorRecusadaNaPartida)
{
    ECF().Desativar();
    const QByteArray estado = TesteAmbiente::LeArquivo(Estado());
    const QString fora = TesteAmbiente::PastaNova("memoria-fora");
    const QString danificada = QString::fromUtf8("Memória do emulador danificada em %1: %2 A impressora não é usada até "
                                                 "que o arquivo seja restaurado de uma cópia.")
                                   .arg(Estado());
    auto escreve = [this](const char* Secao, const char* Chave, const char* Valor) {
        return [=] {
            TIniFile ini(Estado());
            ini.WriteString(Secao, Chave, Valor);
            ini.UpdateFile();
        };
    };
    const struct {
        const char* Caso;
        std::function<void()> Estraga;
        QString Mensagem;
        bool Reconstrui = true;  // the message offers the rebuild
    } casos[] = {
        {"apagado", [] { TesteAmbiente::Apaga(Estado()); },
         QString::fromUtf8("Memória do emulador não encontrada: %1 não existe. A impressora não é usada sem a sua memória "
                           "(contadores, totalizador geral e Reduções Z) e não começa outra com o número de série desta: "
                           "restaure o arquivo de uma cópia.")
             .arg(Estado())},
        {"total geral ilegível", escreve("Variaveis", "GrandeTotal", "abc"),
         danificada.arg(QString::fromUtf8("[Variaveis] GrandeTotal=\"abc\" não é um número."))},
        {"Z fora da memória",
         [] {
             TIniFile ini(Estado());
             ini.WriteString("Variaveis", "ReducoesZ", "1");
             ini.WriteString("Variaveis", "CRZInicialMemoria", "1");
             ini.UpdateFile();
         },
         danificada.arg(QString::fromUtf8("a Redução Z 1 não está na memória fiscal ([Variaveis] ReducoesZ=1)."))},
        {"link entre dois dias",
         [&] {
             TesteAmbiente::EscreveArquivo(fora + "ZIVoECF001.INI", estado);
             TesteAmbiente::Apaga(Estado());
             QFile::link(fora + "ZIVoECF001.INI", Estado());
         },
         QString::fromUtf8("Memória do emulador recusada: %1 é um link simbólico. A memória da impressora é lida e "
                           "gravada somente como arquivo comum na pasta do programa.")
             .arg(Estado()),
         false},
    };
    const QString reconstrucao = QString::fromUtf8("\r\rA memória do emulador pode ser reconstruída da sua memória de "
                                                   "fita detalhe (%1), que guarda todos os documentos que ele imprimiu. "
                                                   "Reconstruir a memória agora? É necessário o login de um gerente.")
                                     .arg(DetalheImpressora());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        TesteAmbiente::Apaga(Estado());
        TesteAmbiente::EscreveArquivo(Estado(), estado);
        c.Estraga();
        const QByteArray estragado = TesteAmbiente::LeArquivo(Estado());
        {
            TDialogosRoteiro dialogos;
            // The refusal alone, the rebuild declined: no movement screen, nothing of the
            // printer's tables or state asked of it.
            const QString recusa = c.Mensagem + QString::fromUtf8(" Aplicação será aberta para somente consulta.");
            dialogos.Mensagem(c.Reconstrui ? Dialogs::mrNo : Dialogs::mrOk,
                              c.Reconstrui ? recusa + reconstrucao : recusa);
            Inicia();
        }
        EXPECT_EQ(gEstadoTerminal, 3);
        EXPECT_EQ(FCaixa->labelMensagens->text(), "Terminal em Estado Somente Consulta");
        EXPECT_FALSE(ECF().Ativo());
        EXPECT_EQ(TesteAmbiente::LeArquivo(Estado()), estragado);
        EXPECT_EQ(TesteAmbiente::LeArquivo(fora + "ZIVoECF001.INI"), c.Caso == QByteArray("link entre dois dias")
                                                                          ? estado
                                                                          : QByteArray("<ausente>"));
        TesteAmbiente::Apaga(fora + "ZIVoECF001.INI");
    }
    TesteAmbiente::Apaga(Estado());
    TesteAmbiente::EscreveArquivo(Estado(), estado);
    Inicia();
    EXPECT_TRUE(ECF().Ativo());
    EXPECT_NE(gEstadoTerminal, 3);
    TesteAmbiente::Apaga(fora);
}

// An earlier version's files are taken once per printer: the till's first start notes in
// its database that the emulator's detail memory is chained (its serial, from then on);
// afterwards its files stripped of the chain (the digests out of every line of
// ZIVoECF001.MFD, the place out of ZIVoECF001.INI) are refused at the start in one
// message naming the copy needed, no rebuild offered, nothing printed and every file as
// it was. A database that never noted the printer takes them once, and notes it.
TEST_P(PagamentoEmulador, MemoriaSemEncadeamentoRecusadaDepoisDeEncadeada)
{
    EXPECT_EQ(Linhas("select SERIE from ECF_MFD_ENCADEADA"), QStringList({"BE0123"}));
    VendeEmDinheiroEDesativa();
    const QByteArray estado = TesteAmbiente::LeArquivo(Estado()), fita = TesteAmbiente::LeArquivo(DetalheImpressora());
    auto tira = [this] {
        TesteAmbiente::EscreveArquivo(Estado(), EstadoSemLugarNaFita(TesteAmbiente::LeArquivo(Estado())));
        TesteAmbiente::EscreveArquivo(DetalheImpressora(), FitaSemResumos(TesteAmbiente::LeArquivo(DetalheImpressora())));
    };
    auto recusada = [this] {
        const QByteArray estadoSem = TesteAmbiente::LeArquivo(Estado()), fitaSem = TesteAmbiente::LeArquivo(DetalheImpressora());
        const QByteArray impresso = TesteAmbiente::LeArquivo(Cupom());
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk);
            Inicia();
            ASSERT_EQ(dialogos.Mostrados().size(), 1);
            const QString mensagem = dialogos.Mostrados()[0].Texto;
            EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8("Memória do emulador recusada: a impressora de série BE0123 "
                                                              "tem a memória de fita detalhe encadeada desde %1, e %2 não "
                                                              "tem o lugar")
                                                .arg(Agora().toString("dd/MM/yyyy hh:mm:ss"), Estado())))
                << mensagem.toStdString();
            EXPECT_TRUE(mensagem.contains(QString::fromUtf8("A impressora não é usada até que %1 e o seu estado %2 sejam "
                                                            "restaurados de uma mesma cópia feita depois de")
                                              .arg(DetalheImpressora(), Estado())))
                << mensagem.toStdString();
            EXPECT_FALSE(mensagem.contains("Reconstruir a memória agora?"));
        }
        EXPECT_EQ(gEstadoTerminal, 3);
        EXPECT_FALSE(ECF().Ativo());
        EXPECT_EQ(TesteAmbiente::LeArquivo(Estado()), estadoSem);
        EXPECT_EQ(TesteAmbiente::LeArquivo(DetalheImpressora()), fitaSem);
        EXPECT_EQ(TesteAmbiente::LeArquivo(Cupom()), impresso);
        EXPECT_EQ(QDir(PastaPrograma()).entryList({"ZIVoECF001.INI.*"}), QStringList());
    };
    tira();
    recusada();
    // A database from before the note: the stripped files taken once, the printer noted,
    // and the same files stripped again refused.
    Executa("delete from ECF_MFD_ENCADEADA");
    Inicia();
    EXPECT_TRUE(ECF().Ativo());
    EXPECT_NE(gEstadoTerminal, 3);
    EXPECT_EQ(Valor("select count(*) from ECF_MFD_ENCADEADA where SERIE = 'BE0123'"), "1");
    ECF().Desativar();
    tira();
    recusada();
    // The copy put back, the till sells on.
    TesteAmbiente::EscreveArquivo(Estado(), estado);
    TesteAmbiente::EscreveArquivo(DetalheImpressora(), fita);
    Inicia();
    EXPECT_TRUE(ECF().Ativo());
    EXPECT_NE(gEstadoTerminal, 3);
}

// The emulator's memory lost after a sale, rebuilt at the start by a manager from the
// detail memory: the same memory, the printer active and the till selling on.
TEST_P(PagamentoEmulador, MemoriaDoEmuladorReconstruidaNaPartida)
{
    VendeEmDinheiroEDesativa();
    const TIniFile antes(Estado());
    const QString coo = antes.ReadString("Variaveis", "NumCupom");
    const QString grandeTotal = antes.ReadString("Variaveis", "GrandeTotal");
    const QByteArray estado = TesteAmbiente::LeArquivo(Estado());
    TesteAmbiente::Apaga(Estado());
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes)
            .Form(LoginDeGerente(), "TFLoginGerenteSupervisor")
            .Mensagem(Dialogs::mrOk, QString::fromUtf8("Memória do emulador reconstruída da memória de fita detalhe: COO "
                                                       "%1, Redução Z 0, grande total R$ 15,50.")
                                         .arg(coo.toInt(), 6, 10, QChar(u'0')));
        Inicia();
        EXPECT_TRUE(dialogos.Mostrados().value(0).Texto.startsWith(
            QString::fromUtf8("Memória do emulador não encontrada: %1 não existe.").arg(Estado())));
    }
    EXPECT_TRUE(ECF().Ativo());
    EXPECT_NE(gEstadoTerminal, 3);
    EXPECT_TRUE(gImpressoraRecusada.isEmpty());
    const TIniFile depois(Estado());
    EXPECT_EQ(depois.ReadString("Variaveis", "NumCupom"), coo);
    EXPECT_EQ(depois.ReadString("Variaveis", "GrandeTotal"), grandeTotal);
    EXPECT_EQ(TotaisDoDia(), (QList<double>{15.5, 0, 0}));
    Digita("7891000100103", true);
    EXPECT_EQ(ECF().NumCupom().toInt(), coo.toInt() + 1);
    EXPECT_EQ(ECF().Estado(), estVenda);
}

// The emulator's detail memory cut before the coupon the till sold last: the rebuild would
// give a printer behind what was lost (the state file it would replace, or the sale the
// database holds, when that file is lost too), so it is not offered; the one message
// says why and which copy of the detail memory gives the printer back, and nothing is
// written. The copy put back, the till sells on.
TEST_P(PagamentoEmulador, ReconstrucaoAtrasNaoOferecida)
{
    VendeEmDinheiroEDesativa();
    const int coo = TIniFile(Estado()).ReadString("Variaveis", "NumCupom").toInt();
    const QByteArray estado = TesteAmbiente::LeArquivo(Estado());
    const QByteArray fita = TesteAmbiente::LeArquivo(DetalheImpressora());
    const qsizetype cupom = fita.indexOf("D|" + QByteArray::number(coo) + "|CF|");
    ASSERT_GT(cupom, 0);
    const QByteArray cortada = fita.left(cupom);
    const QString naoPode =
        QString::fromUtf8("A memória do emulador não pode ser reconstruída de %1: ").arg(DetalheImpressora());
    const QString copia = QString::fromUtf8("Restaure %1 de uma cópia que chegue ao COO %2.").arg(DetalheImpressora()).arg(coo);
    const struct {
        const char* Caso;
        bool ComEstado;
        QString Recusa, Motivo;  // the start's refusal; why the rebuild is not offered
    } casos[] = {
        {"o estado inteiro", true, QString::fromUtf8("Memória do emulador danificada em %1: ").arg(DetalheImpressora()),
         naoPode + QString::fromUtf8("o estado %1, que ela substituiria, já tem o COO %2 (ela refaz até o %3)")
                       .arg(Estado())
                       .arg(coo)
                       .arg(coo - 1)},
        {"o estado perdido", false, QString::fromUtf8("Memória do emulador não encontrada: %1 não existe.").arg(Estado()),
         naoPode + QString::fromUtf8("ela refaz a impressora até o COO %1 e a Redução Z 0, atrás do banco de dados. O "
                                     "contador de documentos (COO) da impressora fiscal")
                       .arg(coo - 1)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        TesteAmbiente::EscreveArquivo(DetalheImpressora(), cortada);
        TesteAmbiente::Apaga(Estado());
        if (c.ComEstado)
            TesteAmbiente::EscreveArquivo(Estado(), estado);
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk);
            Inicia();
            const QString mensagem = dialogos.Mostrados().value(0).Texto;
            EXPECT_TRUE(mensagem.startsWith(c.Recusa)) << mensagem.toStdString();
            const QString porque = mensagem.section(QStringLiteral("\r\r"), 1);
            EXPECT_TRUE(porque.startsWith(c.Motivo)) << porque.toStdString();
            EXPECT_TRUE(porque.endsWith(c.ComEstado ? copia.toLower().left(1) + copia.mid(1) : copia))
                << porque.toStdString();
            EXPECT_FALSE(mensagem.contains("Reconstruir a memória agora?"));
        }
        EXPECT_EQ(gEstadoTerminal, 3);
        EXPECT_FALSE(ECF().Ativo());
        EXPECT_EQ(TesteAmbiente::LeArquivo(Estado()), c.ComEstado ? estado : QByteArray("<ausente>"));
        EXPECT_EQ(TesteAmbiente::LeArquivo(DetalheImpressora()), cortada);
        EXPECT_EQ(QDir(PastaPrograma()).entryList({"ZIVoECF001.INI.*"}), QStringList());
    }
    TesteAmbiente::EscreveArquivo(DetalheImpressora(), fita);
    TesteAmbiente::EscreveArquivo(Estado(), estado);
    Inicia();
    EXPECT_TRUE(ECF().Ativo());
    EXPECT_NE(gEstadoTerminal, 3);
}

// The printer's port set (by any road) to one of the program's own files: the printer
// is refused at the start with the port and the reason, the till opens for queries
// only, and the file keeps its bytes (the private key is not appended a reading).
TEST_P(PagamentoEmulador, PortaNumArquivoDoProgramaRecusadaNaPartida)
{
    ECF().Desativar();
    const QString pasta = PastaPrograma();
    {
        // A key of the program's own (it signs the list of files at every start).
        const TChaveEADTeste chave;
        TesteAmbiente::EscreveArquivo(pasta + "Apublica.txt", TEAD_Class::ChaveParte1.toLatin1() + "\r\n");
        TesteAmbiente::EscreveArquivo(pasta + "Bprivada.txt", TEAD_Class::ChaveParte2.toLatin1() + "\r\n");
    }
    ASSERT_EQ(::link(QFile::encodeName(pasta + "Apublica.txt").constData(), QFile::encodeName(pasta + "p.txt").constData()),
              0);
    const struct {
        const char* Porta;
        const char* Arquivo;
        const char* Motivo;
    } casos[] = {
        {"FILE:Bprivada.txt", "Bprivada.txt", "Bprivada.txt é um arquivo do programa"},
        {"FILE:ZIVoECF001.INI", "ZIVoECF001.INI", "não é um arquivo de impressão (nome .txt, .prn ou sem extensão)"},
        {"p.txt", "Apublica.txt", "o arquivo tem outro nome (2 links)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Porta);
        Executa("update ECF_CONFIGURACAO set PORTA_ECF = ?", {c.Porta});
        const QByteArray antes = TesteAmbiente::LeArquivo(pasta + c.Arquivo);
        {
            TDialogosRoteiro dialogos;
            dialogos.Mensagem(Dialogs::mrOk, QString::fromUtf8("Impressora fiscal: porta %1 recusada: %2. Aplicação será "
                                                               "aberta para somente consulta.")
                                                 .arg(c.Porta, QString::fromUtf8(c.Motivo)));
            Inicia();
        }
        EXPECT_EQ(gEstadoTerminal, 3);
        EXPECT_EQ(FCaixa->labelMensagens->text(), "Terminal em Estado Somente Consulta");
        EXPECT_FALSE(ECF().Ativo());
        EXPECT_EQ(TesteAmbiente::LeArquivo(pasta + c.Arquivo), antes);
    }
    for (const char* nome : {"Bprivada.txt", "Apublica.txt", "p.txt", "ArquivoMD5.txt"})
        TesteAmbiente::Apaga(pasta + nome);
    Executa("update ECF_CONFIGURACAO set PORTA_ECF = 'FILE:cupom.txt'");
    Inicia();
    EXPECT_TRUE(ECF().Ativo());
}

// The emulator's notice answered "Não" at the start of a till without an open movement:
// the printer stays off, the till is for queries only, and the movement screen opens
// once.
TEST_P(PagamentoEmulador, AvisoDoEmuladorRecusadoAbreOMovimentoUmaVez)
{
    ECF().Desativar();
    Executa("update ECF_MOVIMENTO set STATUS_MOVIMENTO = 'F'");
    {
        TIniFile ini(Estado());
        ini.WriteString("Variaveis", "Aviso_Legal", "SIM");
        ini.UpdateFile();
    }
    struct TConta : Dialogs::TRespondedor {
        QStringList Telas, Mensagens;
        Dialogs::TRespondedor* Anterior = Dialogs::InstalaRespondedor(this);
        ~TConta() override { Dialogs::InstalaRespondedor(Anterior); }
        Dialogs::TResposta Mensagem(const Dialogs::TMensagem& M) override
        {
            Mensagens << M.Texto;
            return Dialogs::mrNo;
        }
        bool Entrada(const QString&, const QString&, QString&) override { return false; }
        int Executa(QDialog& Form) override
        {
            Telas << Form.metaObject()->className();
            return QDialog::Rejected;
        }
    } conta;
    Executa("update ECF_CONFIGURACAO set DESABILITAR_LOGIN = 'NAO'");
    Inicia();
    EXPECT_TRUE(conta.Mensagens.value(0).startsWith("Este Emulador destina-se")) << conta.Mensagens.join('|').toStdString();
    EXPECT_FALSE(ECF().Ativo());
    EXPECT_EQ(gEstadoTerminal, 3);
    EXPECT_EQ(conta.Telas.count("TFIniciaMovimento"), 1)
        << conta.Telas.join(' ').toStdString() << " / " << conta.Mensagens.join(" | ").toStdString();
}

// At start every stored port that reaches the program's own files or folders, in any
// form, is refused before anything is written: the printer's (its configuration raises,
// naming the port), the scale's and the serial reader's (said, and the device stays off).
TEST_P(PagamentoEmulador, PortaGravadaEmQualquerFormaRecusadaNaPartida)
{
    ECF().Desativar();
    const QMap<QString, QByteArray> arquivos = CriaArquivosDasPortas();
    const TConfiguracaoVO configuracao = gConfiguracao;
    for (const TPortaDoPrograma& p : PortasDoPrograma()) {
        SCOPED_TRACE(p.Porta.toStdString());
        gConfiguracao.PortaECF = p.Porta;
        try {
            UECF::ConfiguraImpressora();
            ADD_FAILURE() << "the printer took the port";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("Impressora fiscal: porta " + p.Porta + " recusada: ")) << e.Message().toStdString();
        }
        EXPECT_FALSE(ECF().Ativo());
        gConfiguracao.BalancaPortaSerial = p.Porta;
        gConfiguracao.PortaLeitorSerial = p.Porta;
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk);
        FCaixa->ConectaComBalanca();
        FCaixa->ConectaComLeitorSerial();
        ASSERT_EQ(dialogos.Mostrados().size(), 2);
        EXPECT_TRUE(dialogos.Mostrados()[0].Texto.startsWith("Balança: porta " + p.Porta + " recusada: "))
            << dialogos.Mostrados()[0].Texto.toStdString();
        EXPECT_TRUE(dialogos.Mostrados()[1].Texto.startsWith("Leitor de código de barras serial: porta " + p.Porta +
                                                             " recusada: "))
            << dialogos.Mostrados()[1].Texto.toStdString();
        EXPECT_FALSE(FCaixa->ZIVoBAL1->Ativo());
        EXPECT_FALSE(FCaixa->ZIVoLCB1->Ativo());
    }
    gConfiguracao = configuracao;
    EXPECT_EQ(ArquivosDasPortasAgora(arquivos), arquivos);
    ApagaArquivosDasPortas(arquivos);
    UECF::ConfiguraImpressora();
    ECF().Ativar();
    EXPECT_TRUE(ECF().Ativo());
}

PDV_TESTE_NOS_BANCOS(PagamentoEmulador);

}  // namespace
