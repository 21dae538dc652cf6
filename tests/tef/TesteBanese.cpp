// The Banese client against the fake manager: questions, answers, the response built
// from the copy of the answer, the confirmation question and the administrative functions.
#include "ClienteTEFTeste.h"

#include "Ambiente.h"
#include "Caminhos.h"
#include "Formatacao.h"
#include "GerenciadoresProprios.h"
#include "RelogioTeste.h"
#include "ZIVoTEFDBanese.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Exactly 40 characters each, because the receipt arrives as one run of text and is cut into lines
// of 40. Different letters would show a cut in the wrong place.
const QString Via1 = QString(40, u'A');
const QString Via2 = QString(40, u'B');
const QString Bkp = QStringLiteral("C:\\bcard\\resposta.txt");
const QString MovBkp = QStringLiteral("C:\\bcard\\copiamovimento.txt");
const QString Pergunta = QStringLiteral("C:\\bcard\\req\\pergunta.txt");

// Swaps the base's manager for the Banese one and starts that client. A test queues an answer in
// fBanese, or sets fFuncao for an administrative function, then calls the component and compares
// the questions the fake has collected.
class Banese : public ClienteTEF {
protected:
    void SetUp() override
    {
        ClienteTEF::SetUp();
        // These files lie outside the folder of the test and would be seen by the next one, so
        // they go both before and after it.
        TesteAmbiente::Apaga(CaminhoLocal(QStringLiteral("C:\\bcard")));
        fGerenciador.reset();
        fBanese = new TGerenciadorBaneseFalso;
        // fGerenciador owns the object; fBanese is only a typed view of it and is no longer valid
        // once TearDown has reset the owner.
        fGerenciador.reset(fBanese);
        fCli = static_cast<TZIVoTEFDBanese*>(fTEFD->TEFBanese());
        fCli->SetArqLOG(fPasta + QStringLiteral("/LOG.TXT"));
        // Reads fFuncao when the client asks, so a test may choose the function after SetUp.
        fCli->OnObtemInformacao = [this](int& Item) { Item = fFuncao; };
        // The tests look at the pending answers and then confirm or cancel them themselves.
        fTEFD->SetAutoFinalizarCupom(false);
        fTEFD->Inicializar(gpBanese);
    }
    void TearDown() override
    {
        ClienteTEF::TearDown();
        TesteAmbiente::Apaga(CaminhoLocal(QStringLiteral("C:\\bcard")));
    }
    // An approved sale of Valor (its receipt: two lines of 40).
    bool Venda(double Valor)
    {
        fEventos->SubTotal = FormatFloat(QStringLiteral("0.00"), Valor);
        // Queued before the sale, because CRT asks and waits for the answer within the same call.
        fBanese->Responde(TGerenciadorBaneseFalso::Resposta(QStringLiteral("00"), Via1 + Via2));
        return fTEFD->CRT(Valor, QStringLiteral("03"), QStringLiteral("123"));
    }

    TGerenciadorBaneseFalso* fBanese = nullptr;
    TZIVoTEFDBanese* fCli = nullptr;
    int fFuncao = -1;
};

}  // namespace

TEST_F(Banese, VendaAprovadaViraRespostaPendente)
{
    const struct {
        double Valor;
        const char* Pergunta;
        const char* Cents;
    } casos[] = {{57.80, "SP0001TTTTC000000005780", "5780"}, {10.00, "SP0001TTTTC000000001000", "1000"}};
    // The amount goes out as twelve digits of cents: 57.80 becomes 000000005780. The same fixture
    // serves both sales, so the pending list is cleared, and the question list, which keeps
    // growing, is read from the count taken before the sale.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Pergunta);
        fTEFD->RespostasPendentes().Clear();
        const int antes = int(fBanese->Perguntas().size());
        // The NSU expected below, 102030, is this time of day, so the clock goes back before each
        // sale.
        RelogioTeste().Ajusta(QDateTime(TRelogioTeste::Inicio().date(), QTime(10, 20, 30)));
        ASSERT_TRUE(Venda(c.Valor));

        // The question, then the confirmation right after the answer, before any printing.
        EXPECT_EQ(fBanese->Perguntas().mid(antes), QStringList({c.Pergunta, "CF0000TTTT00"}));
        EXPECT_TRUE(fEventos->Registros("ImprimeVia").isEmpty());
        EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(Pergunta)));
        EXPECT_EQ(TesteAmbiente::LeArquivo(CaminhoLocal(Bkp)),
                  TGerenciadorBaneseFalso::Resposta("00", Via1 + Via2).toLatin1() + "\r\n");

        ASSERT_EQ(fTEFD->RespostasPendentes().Count(), 1);
        TZIVoTEFDResp& r = *fTEFD->RespostasPendentes()[0];
        EXPECT_NE(dynamic_cast<TZIVoTEFDRespBanese*>(&r), nullptr);
        EXPECT_EQ(r.ImagemComprovante1aVia(), QStringList({Via1, Via2}));
        // The answer carries one receipt, which serves as both copies.
        EXPECT_EQ(r.ImagemComprovante2aVia(), r.ImagemComprovante1aVia());
        EXPECT_EQ(r.NSU(), QStringLiteral("102030"));
        EXPECT_EQ(r.ModalidadePagtoDescrita(), QStringLiteral("T.E.F."));
        EXPECT_EQ(r.Header(), QStringLiteral("CRT"));
        EXPECT_EQ(r.Rede(), QStringLiteral("CRT"));
        EXPECT_EQ(r.DocumentoVinculado(), QStringLiteral("123"));
        EXPECT_EQ(r.IndiceFPG_ECF(), QStringLiteral("03"));
        EXPECT_EQ(r.TextoEspecialOperador(), QStringLiteral("IMPRIMINDO..."));
        EXPECT_DOUBLE_EQ(r.ValorTotal(), c.Valor);
        // Cents again, but here without the leading zeros of the question.
        EXPECT_EQ(r.Conteudo().LeInformacao(899, 103).AsString(), QString::fromLatin1(c.Cents));
        // The receipt lines are stored escaped, the line break as "\x0D\x0A".
        EXPECT_EQ(r.Conteudo().LeInformacao(121, 0).AsString(), Via1 + QStringLiteral("\\x0D\\x0A") + Via2);
        EXPECT_TRUE(QFileInfo::exists(r.ArqBackup()));
        EXPECT_EQ(fTEFD->RespostasPendentes()[0]->ArqRespPendente(), QString());
    }
}

TEST_F(Banese, ConfirmacaoDoComponenteRepeteAPerguntaDeConfirmacao)
{
    ASSERT_TRUE(Venda(57.80));
    const QString backup = fTEFD->RespostasPendentes()[0]->ArqBackup();
    fTEFD->ConfirmarTransacoesPendentes();
    // The sale has already sent the first CF question by itself; the last one comes from the
    // component's confirmation. The backup goes only with the latter.
    EXPECT_EQ(fBanese->Perguntas(), QStringList({"SP0001TTTTC000000005780", "CF0000TTTT00", "CF0000TTTT00"}));
    EXPECT_FALSE(QFileInfo::exists(backup));
}

TEST_F(Banese, DesfazerNaoEscreveNada)
{
    ASSERT_TRUE(Venda(57.80));
    // Copied now, since cancelling empties the pending list and with it the answer that holds the
    // name.
    const QString backup = fTEFD->RespostasPendentes()[0]->ArqBackup();
    fTEFD->CancelarTransacoesPendentes();
    // Both questions are from the sale. Undoing sends nothing to the manager, although the sale
    // was already confirmed there; it only drops the backup and the pending answer.
    EXPECT_EQ(fBanese->Perguntas().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_TRUE(fTEFD->RespostasPendentes().Vazia());
}

TEST_F(Banese, VendaRecusadaMostraOTexto)
{
    fEventos->SubTotal = QStringLiteral("57,80");
    // Any confirmation would show up as a second question. With code 05 the text of the answer
    // goes to the operator instead of the printer, CRT returns false without raising, and no copy
    // for reprinting is left.
    fBanese->Responde(TGerenciadorBaneseFalso::Resposta(QStringLiteral("05"), QStringLiteral("SALDO INSUFICIENTE")));
    EXPECT_FALSE(fTEFD->CRT(57.80, QStringLiteral("03"), QStringLiteral("123")));
    EXPECT_EQ(fEventos->Registros("Msg"), QStringList({"Msg opmOK: SALDO INSUFICIENTE"}));
    EXPECT_EQ(fBanese->Perguntas(), QStringList({"SP0001TTTTC000000005780"}));
    EXPECT_TRUE(fTEFD->RespostasPendentes().Vazia());
    EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(QStringLiteral("C:\\bcard\\resp\\resposta.txt"))));
    EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(Pergunta)));
    EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(Bkp)));
}

TEST_F(Banese, FuncoesAdministrativas)
{
    const QString anterior = TGerenciadorBaneseFalso::Resposta("00", QStringLiteral("ANTERIOR"));
    const struct {
        int Funcao;
        QStringList Perguntas;
        QString Impresso;       // the receipt printed
        bool CopiaNova;         // resposta.txt holds the new answer
        bool CopiaMovimento;    // copiamovimento.txt holds it
    } casos[] = {
        {1, {}, "ANTERIOR", false, false},
        {2, {"SP0001TTTTL", "CF0000TTTT00"}, "NOVA", true, false},
        {3, {"SP0001TTTTM"}, "NOVA", false, true},
    };
    // Function 1 prints the stored copy and asks nothing. Function 2 asks, confirms and replaces
    // that copy. Function 3 asks without confirming and keeps its answer in a file of its own,
    // leaving the copy for reprints as it was.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Funcao);
        TesteAmbiente::Apaga(CaminhoLocal(MovBkp));
        // Restored for each case: function 2 overwrites the copy, and function 3 is then expected
        // to find the earlier one untouched.
        TesteAmbiente::EscreveArquivo(CaminhoLocal(Bkp), anterior.toLatin1() + "\r\n");
        fEventos->Registro.clear();
        const int antes = int(fBanese->Perguntas().size());
        fFuncao = c.Funcao;
        const QString nova = TGerenciadorBaneseFalso::Resposta("00", QStringLiteral("NOVA"));
        // Function 1 sends no question, so an answer queued for it would be left over for the next
        // case.
        if (c.Funcao != 1)
            fBanese->Responde(nova);
        EXPECT_TRUE(fTEFD->ADM(gpBanese));
        EXPECT_EQ(fBanese->Perguntas().mid(antes), c.Perguntas);
        EXPECT_EQ(fEventos->Registros("ImprimeVia"), QStringList({"ImprimeVia trGerencial 1: " + c.Impresso}));
        EXPECT_EQ(fEventos->Registros("Msg opmExibirMsgOperador"), QStringList({"Msg opmExibirMsgOperador: IMPRIMINDO..."}));
        EXPECT_EQ(fEventos->Bloqueios, 0);
        EXPECT_EQ(TesteAmbiente::LeArquivo(CaminhoLocal(Bkp)), (c.CopiaNova ? nova : anterior).toLatin1() + "\r\n");
        EXPECT_EQ(QFileInfo::exists(CaminhoLocal(MovBkp)), c.CopiaMovimento);
        EXPECT_TRUE(fTEFD->RespostasPendentes().Vazia());
    }
}

TEST_F(Banese, ReimpressaoSemCopia)
{
    // SetUp has wiped the folder, so there is no copy to reprint. This is told to the operator and
    // gives false, not an exception.
    fFuncao = 1;
    EXPECT_FALSE(fTEFD->ADM(gpBanese));
    EXPECT_EQ(fEventos->Registros("Msg"), QStringList({"Msg opmOK: Não existe arquivo de resposta para imprimir"}));
    EXPECT_TRUE(fBanese->Perguntas().isEmpty());
}

TEST_F(Banese, ImpressoraQueFalhaPerguntaDeNovo)
{
    TesteAmbiente::EscreveArquivo(CaminhoLocal(Bkp), TGerenciadorBaneseFalso::Resposta("00", "COPIA").toLatin1() + "\r\n");
    fFuncao = 1;
    // The first print fails and the second works; the 6 queued next is the reply that makes the
    // client try again. Two prints and two closings of the report are expected, so the failed
    // attempt is closed as well.
    fEventos->RetornosImprimeVia = {0, 1};
    fEventos->SimNao = {6};
    fEventos->Estado = QStringLiteral("L");
    EXPECT_TRUE(fTEFD->ADM(gpBanese));
    EXPECT_EQ(fEventos->Registros("Msg opmYesNo"), QStringList({"Msg opmYesNo: Impressora não responde\r\nDeseja imprimir novamente ?"}));
    EXPECT_EQ(fEventos->Registros("ImprimeVia").size(), 2);
    EXPECT_EQ(fEventos->Registros("ECF opeFechaGerencial").size(), 2);
}

TEST_F(Banese, SemRespostaEOperadorInterrompe)
{
    fEventos->SubTotal = QStringLiteral("57,80");
    fBanese->NaoResponde();
    int chamadas = 0;
    QStringList arquivos;
    fTEFD->OnAguardaResp = [&](const QString& Arquivo, int, bool& Interromper) {
        arquivos << Arquivo;
        // The third call stops the wait. Without it nothing would end it early, as the fake stays
        // silent.
        Interromper = ++chamadas >= 3;
    };
    // An interrupted wait is not a plain false: it ends in the missing-file exception. The message
    // names the path as the client holds it, not the local one.
    EXPECT_EQ(MensagemDe<EZIVoTEFDArquivo>([&] { fTEFD->CRT(57.80, QStringLiteral("03")); }),
              QStringLiteral("Arquivo: \r\nC:\\bcard\\resp\\resposta.txt\r\nnão encontrado"));
    EXPECT_FALSE(fCli->AguardandoResposta());
    EXPECT_FALSE(QFileInfo::exists(CaminhoLocal(Pergunta)));
    // The component's file names of this client are empty.
    EXPECT_EQ(arquivos.filter(QRegularExpression(".+")), QStringList());
    EXPECT_TRUE(fTEFD->RespostasPendentes().Vazia());
}

TEST_F(Banese, SemManipuladorNemCheque)
{
    fCli->OnObtemInformacao = nullptr;
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->ADM(gpBanese); }),
              QStringLiteral("Evento \"OnObtemInformacao\" não programado"));
    // A cheque is turned down with a plain false, while the missing handler and the local
    // activation raise. None of the three may leave a question behind.
    EXPECT_FALSE(fTEFD->CHQ(10, QStringLiteral("03")));
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->AtivarGP(gpBanese); }),
              QStringLiteral("CliBanese não pode ser ativado localmente"));
    EXPECT_TRUE(fBanese->Perguntas().isEmpty());
}

TEST_F(Banese, RodadaPropriaDosBackups)
{
    ASSERT_TRUE(Venda(57.80));
    const QString backup = fTEFD->RespostasPendentes()[0]->ArqBackup();
    // Clears the messages of the sale so that the check below sees only those of this round.
    fEventos->Registro.clear();
    // Only through the client's own class; the component keeps the base's round.
    fCli->ConfirmarEReimprimirTransacoesPendentes();
    // Skips the sale's own two questions; the round adds one confirmation for the one backup and
    // then removes the file.
    EXPECT_EQ(fBanese->Perguntas().mid(2), QStringList({"CF0000TTTT00"}));
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_EQ(fEventos->Registros("Msg"), QStringList({"Msg opmOK: Transação TEF efetuada.\r\nFavor Re-Imprimir Ultimo Cupom "}));
}
