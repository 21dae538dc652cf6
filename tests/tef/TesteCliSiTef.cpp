// The SiTef client against the fake payment library: start-up parameters, function
// starts, the dialogue's commands, the responses, finishing transactions and the log.
#include "ClienteTEFTeste.h"

#include "Ambiente.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "RelogioTeste.h"
#include "ZIVoTEFDCliSiTef.h"

#include <QFile>

namespace {

// Runs the real client object, directly or through its parent fTEFD, and judges it by the calls
// that reach the library, the events it raises and the response it fills. A test writes return
// values and a script of dialogue turns to files, queues the operator's answers, runs a function
// and compares the call log with the expected text. The fixture points the client at the fake
// library and wires the events to those queues. Most tests start with Inicializa(), which also
// empties the log, so the script and queues are set up around it but before the function under
// test. Expected calls carry the test clock's date, held here as yyyymmdd, and its time, 102030.
const QString Hoje8 = FormatDateTime(QStringLiteral("yyyymmdd"), TRelogioTeste::Inicio().date());

class CliSiTef : public ClienteTEF {
protected:
    // The base class goes first because the paths below are built on fPasta, and fTEFD is used
    // further down.
    void SetUp() override
    {
        ClienteTEF::SetUp();
        fLogLib = fPasta + QStringLiteral("/clisitef.log");
        fRoteiro = fPasta + QStringLiteral("/roteiro.txt");
        fConfig = fPasta + QStringLiteral("/config.txt");
        // The fake library finds its log, return values and script through these three variables,
        // so the paths can differ per test.
        qputenv("PDV_FAKE_LIB_LOG", QFile::encodeName(fLogLib));
        qputenv("PDV_FAKE_LIB_CONFIG", QFile::encodeName(fConfig));
        qputenv("PDV_FAKE_CLISITEF", QFile::encodeName(fRoteiro));
        // The client looks up its library by name in this file, which lets the test substitute the
        // fake without changing the client.
        TIniFile(PastaPrograma() + QStringLiteral("Bibliotecas.ini"))
            .WriteString(QStringLiteral("Bibliotecas"), TZIVoTEFDCliSiTef::NomeDLL,
                         QStringLiteral(PDV_VENDORLIBS_DIR "/CliSiTef32I.dll"));
        fCli = static_cast<TZIVoTEFDCliSiTef*>(fTEFD->TEFCliSiTef());
        fCli->SetArqLOG(fPasta + QStringLiteral("/LOG.TXT"));
        fCli->SetOperador(QStringLiteral("OPER"));
        // Menu answers come from fItens: -99 sets Voltar, another value becomes the chosen index,
        // and an empty queue picks item 0.
        fCli->OnExibeMenu = [this](const QString& Titulo, const QStringList& Opcoes, int& Item, bool& Voltar) {
            fMenus << Titulo + QStringLiteral(": ") + Opcoes.join(u'|');
            const int r = fItens.isEmpty() ? 0 : fItens.takeFirst();
            if (r == -99)
                Voltar = true;
            else
                Item = r;
        };
        // The record keeps the field type, the title and the answer as it stood before typing, so
        // a test can also check what was proposed. With nothing queued, Resposta is left as it
        // came.
        fCli->OnObtemCampo = [this](const QString& Titulo, int, int, int TipoCampo, TZIVoTEFDCliSiTefOperacaoCampo,
                                    QString& Resposta, bool&, bool&) {
            fCampos << QString::number(TipoCampo) + u' ' + Titulo + QStringLiteral(" [") + Resposta + u']';
            if (!fDigitacoes.isEmpty())
                Resposta = fDigitacoes.takeFirst();
        };
        fTEFD->OnAguardaResp = [this](const QString&, int, bool& Interromper) {
            // The emptiness check must come first, since takeFirst() needs an element; an empty
            // queue means no interruption.
            Interromper = !fInterrupcoes.isEmpty() && fInterrupcoes.takeFirst();
        };
    }
    void TearDown() override
    {
        ClienteTEF::TearDown();
        // The file sits in the program's folder, not in the test's own, so it would still redirect
        // the library for later tests if left there.
        TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("Bibliotecas.ini"));
        qunsetenv("PDV_FAKE_LIB_LOG");
        qunsetenv("PDV_FAKE_LIB_CONFIG");
        qunsetenv("PDV_FAKE_CLISITEF");
    }

    // Takes lines of the form Function=value; a list such as 2,0 gives the first call 2 and the
    // second 0.
    void Configura(const QString& Texto) { TesteAmbiente::EscreveArquivo(fConfig, Texto.toUtf8()); }
    // Turns "status|command|field|min|max|text"; "---" separates dialogues.
    void Roteiro(const QStringList& Turnos)
    {
        QStringList linhas;
        // Only the first five bars become tabs. The text after them is kept whole, so a bar inside
        // it survives: 10000|21|0|0|0|a|b ends in the text a|b.
        for (const QString& t : Turnos)
            linhas << (t == QLatin1String("---") ? t : t.section(u'|', 0, 4).replace(u'|', u'\t') + u'\t' + t.section(u'|', 5));
        // The script is written in the system code page, the encoding in which the library's texts
        // are handed to the client.
        TesteAmbiente::EscreveArquivo(fRoteiro, CodificaPagina(linhas.join(u'\n') + u'\n', cpSistema));
    }
    // Returns the logged calls in order, one per line. The default empty prefix matches every
    // line, so Chamadas() also proves that no other call was made.
    QStringList Chamadas(const QString& Prefixo = QString()) const
    {
        QStringList r;
        for (const QString& l : QString::fromLatin1(TesteAmbiente::LeArquivo(fLogLib)).split(u'\n', Qt::SkipEmptyParts))
            if (l.startsWith(Prefixo))
                r << l;
        return r;
    }
    // The continuation turns as "answer|continuation".
    QStringList Turnos() const
    {
        QStringList r;
        for (const QString& l : Chamadas(QStringLiteral("ContinuaFuncaoSiTefInterativo("))) {
            // The prefix is 30 characters long with its parenthesis, and taking size - 31 drops
            // the closing one. The first and last arguments are kept, so an answer that contains a
            // bar would be cut at it.
            const QStringList a = l.mid(30, l.size() - 31).split(u'|');
            r << a.first() + u'|' + a.last();
        }
        return r;
    }
    void Inicializa()
    {
        fTEFD->Inicializar(gpCliSiTef);
        // Initializing logs a configuration call of its own; removing the log lets a test compare
        // Chamadas() with just the calls it causes.
        TesteAmbiente::Apaga(fLogLib);
    }

    // Borrowed from fTEFD, which hands it out in SetUp; the fixture does not delete it.
    TZIVoTEFDCliSiTef* fCli = nullptr;
    QString fLogLib, fRoteiro, fConfig;
    // fMenus and fCampos record what was asked and grow through the whole test. fDigitacoes, like
    // the two lists below, is a queue consumed from the front.
    QStringList fMenus, fCampos, fDigitacoes;
    QList<int> fItens;
    QList<bool> fInterrupcoes;
};

// ---- start-up

TEST_F(CliSiTef, ParametrosDaConfiguracao)
{
    // The expected last argument shows the rules: port 0 adds nothing, while port 3 replaces a
    // PortaPinPad=9 given by hand. ParmsClient needs both CNPJs, so 111 alone yields []. ABC is
    // padded to eight characters and followed by 10, unless VersaoAutomacaoCielo was already
    // given, in which case the given value stays.
    struct Caso {
        QStringList Parametros;
        int Porta;
        QString CNPJLoja, CNPJSH, SoftwareHouse;
        QString Esperado;
    } casos[] = {
        {{}, 0, "", "", "", "[]"},
        {{}, 3, "", "", "", "[PortaPinPad=3]"},
        {{"A=1", "PortaPinPad=9"}, 3, "", "", "", "[A=1;PortaPinPad=3]"},
        {{}, 0, "111", "222", "", "[][ParmsClient=1=111;2=222]"},
        {{}, 0, "111", "", "", "[]"},
        {{}, 0, "", "", "ABC", "[VersaoAutomacaoCielo=ABC     10]"},
        {{"VersaoAutomacaoCielo=X"}, 0, "", "", "ABCDEFGHIJ", "[VersaoAutomacaoCielo=X]"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Esperado.toStdString());
        // The client is shared by the cases, so it is shut down first; otherwise the Inicializar
        // below would find it already started and the new parameters would not be sent.
        fTEFD->DesInicializar(gpCliSiTef);
        TesteAmbiente::Apaga(fLogLib);
        // Every setting is assigned in every round, even when empty, so that nothing carries over
        // from the previous case.
        fCli->SetParametrosAdicionais(c.Parametros);
        fCli->SetPortaPinPad(c.Porta);
        fCli->SetCNPJEstabelecimento(c.CNPJLoja);
        fCli->SetCNPJSoftwareHouse(c.CNPJSH);
        fTEFD->Identificacao().SetSoftwareHouse(c.SoftwareHouse);
        fCli->SetEnderecoIP("10.0.0.1");
        fCli->SetCodigoLoja("00000000");
        fCli->SetNumeroTerminal("SE000001");
        fTEFD->Inicializar(gpCliSiTef);
        EXPECT_TRUE(fCli->Inicializado());
        EXPECT_EQ(Chamadas(), QStringList{"ConfiguraIntSiTefInterativoEx(10.0.0.1|00000000|SE000001|0|" + c.Esperado + ")"});
    }
}

TEST_F(CliSiTef, ConfiguracaoRecusadaDeixaBibliotecaCarregada)
{
    // The first configuration call returns 2, which the client turns into an exception with its
    // own text; the second returns 0, so the same object can be initialized again without being
    // rebuilt.
    Configura("ConfiguraIntSiTefInterativoEx=2,0\n");
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fCli->Inicializar(); }), "Código da loja inválido");
    EXPECT_FALSE(fCli->Inicializado());
    EXPECT_EQ(fCli->DefineMensagemPermanentePinPad("OLA"), 0);  // still loaded
    fCli->Inicializar();
    EXPECT_TRUE(fCli->Inicializado());
    // Two calls are expected, the refused one and the accepted one: a refusal must not be
    // remembered as a success.
    EXPECT_EQ(Chamadas("Configura").size(), 2);

    // After shutdown the direct functions must raise an error instead of calling into the library.
    fCli->DesInicializar();
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fCli->DefineMensagemPermanentePinPad("X"); }), "CliSiTEF não inicializado");
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fCli->FinalizarTransacao(true, "1"); }), "CliSiTEF não inicializado");
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fCli->AtivarGP(); }), "CliSiTef não pode ser ativado localmente");
    // The number of copies is fixed for this client: setting 1 is ignored and 2 is still read
    // back.
    fCli->SetNumVias(1);
    EXPECT_EQ(fCli->NumVias(), 2);
}

TEST_F(CliSiTef, SemEventosOuSemBiblioteca)
{
    // A missing handler has to be reported at start-up, before a dialogue could need it.
    fCli->OnObtemCampo = nullptr;
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->Inicializar(gpCliSiTef); }), "Evento \"OnObtemCampo\" não programado");
    fCli->OnObtemCampo = [](const QString&, int, int, int, TZIVoTEFDCliSiTefOperacaoCampo, QString&, bool&, bool&) {};
    // With the entry gone and the path set to the test folder, the library cannot be found. The
    // message names the function whose loading failed.
    TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("Bibliotecas.ini"));
    fCli->SetPathDLL(fPasta);
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->Inicializar(gpCliSiTef); }),
              "Erro ao carregar a função:ConfiguraIntSiTefInterativoEx de: CliSiTef32I.dll");
}

// ---- function starts

TEST_F(CliSiTef, CRTIniciaComValorFormatadoERestricoes)
{
    Inicializa();
    // The open balance is larger than the 1234.50 paid below, so the payment is a partial one.
    fEventos->SubTotal = "5000,00";
    Configura("IniciaFuncaoSiTefInterativo=0,5\n");
    EXPECT_TRUE(fTEFD->CRT(1234.50, "01", "123"));
    // The amount travels as Brazilian text, with a point for thousands and two decimals: 1234.50
    // becomes 1.234,50. The document, date, time, operator and restrictions follow.
    EXPECT_EQ(Chamadas(), QStringList{"IniciaFuncaoSiTefInterativo(0|1.234,50|123|" + Hoje8 + "|102030|OPER|[10])"});
    EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 1);
    EXPECT_EQ(fTEFD->Resp().Header(), "CRT");
    EXPECT_DOUBLE_EQ(fTEFD->Resp().ValorTotal(), 1234.50);
    EXPECT_EQ(fTEFD->Resp().DocumentoVinculado(), "123");
    // Kept to show below that a refused start still uses up one sequence number.
    const int id = fTEFD->Resp().ID();

    // A start that fails has no turn and no payment.
    TesteAmbiente::Apaga(fLogLib);
    // Status 5 refuses the start, so no continuation call may follow and the pending list keeps
    // just the earlier payment.
    Configura("IniciaFuncaoSiTefInterativo=5\n");
    EXPECT_FALSE(fTEFD->CRT(10, "01", "123"));
    EXPECT_EQ(Chamadas("Continua"), QStringList());
    EXPECT_EQ(fTEFD->RespostasPendentes().Count(), 1);
    EXPECT_EQ(fTEFD->Resp().ID(), id + 1);  // the sequence advances

    // A discount left to the automation goes in the restrictions.
    fTEFD->Identificacao().SetSoftwareHouse("SH");
    TesteAmbiente::Apaga(fLogLib);
    // With a software house set and a zero amount, {TipoTratamento=4} is appended to the [10] that
    // the first call sent alone.
    fCli->CRT(0, "01", "77");
    EXPECT_TRUE(Chamadas().first().endsWith("|[10]{TipoTratamento=4})")) << Chamadas().first().toStdString();
}

TEST_F(CliSiTef, ErroDeRetornoExibido)
{
    Inicializa();
    fCli->ExibirErroRetorno = true;
    // -2 has a text of its own, a positive status reads as a denial with its code, and an unlisted
    // negative one gets a general text with the code.
    struct {
        int Status;
        QString Mensagem;
    } casos[] = {{-2, "Operação cancelada pelo operador"},
                 {5, "Negada pelo autorizador (5)"},
                 {-77, "Erros detectados internamente pela rotina (-77)"}};
    for (const auto& c : casos) {
        fEventos->Registro.clear();
        Configura(QStringLiteral("IniciaFuncaoSiTefInterativo=%1\n").arg(c.Status));
        EXPECT_FALSE(fCli->ADM());
        EXPECT_EQ(fEventos->Registros("Msg opmOK"), QStringList{"Msg opmOK: " + c.Mensagem});
    }
    fEventos->Registro.clear();
    // -5 fails like the others but must stay silent even with ExibirErroRetorno on.
    Configura("IniciaFuncaoSiTefInterativo=-5\n");
    EXPECT_FALSE(fCli->ADM());
    EXPECT_EQ(fEventos->Registros("Msg opmOK"), QStringList());
}

// ---- the dialogue

TEST_F(CliSiTef, ComandosDoDialogo)
{
    // The first turn sends an empty answer with continuation 0, and there is one turn more than
    // script lines, since the reply to the last line is sent too. Index 1 of 1:Credito;2:Debito
    // answers 2; an index outside 0 to 1 sends -1, and going back sends 1. Typed 12.5 is sent as
    // 12,50. In a question, 6 answers 0 and 7 answers 1.
    struct Caso {
        const char* Nome;
        QStringList Roteiro;
        QList<int> Itens;
        QStringList Digitacoes;
        QList<bool> Interrupcoes;
        QList<int> SimNao;
        QStringList Turnos;  // what each turn sent: "answer|continuation"
    } casos[] = {
        {"menu item", {"10000|21|0|0|0|1:Credito;2:Debito"}, {1}, {}, {}, {}, {"|0", "2|0"}},
        {"menu sem item", {"10000|21|0|0|0|1:Credito;2:Debito"}, {-1}, {}, {}, {}, {"|0", "|-1"}},
        {"menu item demais", {"10000|21|0|0|0|1:Credito;2:Debito"}, {2}, {}, {}, {}, {"|0", "|-1"}},
        {"menu voltar", {"10000|21|0|0|0|1:A;2:B"}, {-99}, {}, {}, {}, {"|0", "|1"}},
        {"valor", {"10000|34|504|1|12|Valor"}, {}, {"12.5"}, {}, {}, {"|0", "12,50|0"}},
        {"valor com milhar", {"10000|34|504|1|12|Valor"}, {}, {"1.234,5"}, {}, {}, {"|0", "1.234,50|0"}},
        {"pergunta nao", {"10000|20|0|0|0|Confirma?"}, {}, {}, {}, {7}, {"|0", "1|0"}},
        {"pergunta sim", {"10000|20|0|0|0|"}, {}, {}, {}, {6}, {"|0", "0|0"}},
        {"interrupcao",
         {"10000|23|0|0|0|", "10000|1|0|0|0|Aguarde", "10000|20|5013|0|0|Interromper?", "10000|1|0|0|0|x"},
         {},
         {},
         {true},
         {7},
         {"|0", "|-1", "|-1", "1|0", "|0"}},
        {"automatica", {"10000|99|500|0|0|"}, {}, {}, {}, {}, {"|0", "ABC|0"}},
    };
    Inicializa();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        TesteAmbiente::Apaga(fLogLib);
        fEventos->Registro.clear();
        Roteiro(c.Roteiro);
        // The queues are replaced, not appended to, so an answer left unused by one case cannot
        // feed the next.
        fItens = c.Itens;
        fDigitacoes = c.Digitacoes;
        fInterrupcoes = c.Interrupcoes;
        fEventos->SimNao = c.SimNao;
        // Field 500 appears just in the last case, where this prepared answer is sent without
        // asking the operator; the other cases are not affected.
        fCli->Respostas() = QStringList{"500=ABC"};
        EXPECT_TRUE(fCli->ADM());
        // In the interruption case -1 is repeated after the wait message, until the question on
        // field 5013 is answered with 7; then continuation 0 resumes.
        EXPECT_EQ(Turnos(), c.Turnos);
        EXPECT_EQ(fEventos->Bloqueios, 0);
        // Nome is a plain char pointer; wrapping it makes the comparison look at the text and not
        // at the address.
        if (QByteArray(c.Nome) == "menu voltar")
            EXPECT_EQ(fEventos->Registros("Msg opmRemover"),
                      (QStringList{"Msg opmRemoverMsgOperador: ", "Msg opmRemoverMsgCliente: "}));
    }
    // The option text is split at the semicolons before it reaches the event, and the title is
    // empty because no command set one.
    EXPECT_EQ(fMenus.first(), ": 1:Credito|2:Debito");
}

TEST_F(CliSiTef, CamposGuardadosNaResposta)
{
    Inicializa();
    // The literal is split after \x01 because a hexadecimal escape would otherwise take in the 9
    // as another digit.
    Roteiro({"10000|4|0|0|0|Escolha", "10000|0|15|0|0|qualquer", "10000|0|134|0|0|NSU\x01" "9",
             "10000|0|141|0|0|A", "10000|0|141|0|0|B", "10000|3|5005|0|0|Linha1@Linha2/nFim",
             "10000|0|121|0|0|L1\\nL2", "10000|30|512|1|19|Cartao"});
    fDigitacoes = {"4111111111111111"};
    EXPECT_TRUE(fCli->ADM());
    TZIVoTEFDArquivo& c = fCli->Resp().Conteudo();
    // Field 15 is stored as True whatever text came with it.
    EXPECT_EQ(c.LeInformacao(15, 0).AsString(), "True");
    // The stored content holds the control character as the visible text \x01, while the NSU
    // property below gives back the original character.
    EXPECT_EQ(c.LeInformacao(134, 0).AsString(), "NSU\\x019");
    EXPECT_EQ(fCli->Resp().NSU(), QString("NSU\x01" "9"));
    // A repeated field does not overwrite: the first 141 goes to index 1 and the second to index
    // 2.
    EXPECT_EQ(c.LeInformacao(141, 1).AsString(), "A");
    EXPECT_EQ(c.LeInformacao(141, 2).AsString(), "B");
    EXPECT_EQ(c.LeInformacao(512, 0).AsString(), "4111111111111111");
    EXPECT_EQ(fCli->Resp().ImagemComprovante1aVia(), (QStringList{"L1", "L2"}));
    // Both the at sign and /n in a message become line breaks, and command 3 shows it to the
    // operator and to the customer.
    EXPECT_EQ(fEventos->Registros("Msg opmExibirMsg"),
              (QStringList{"Msg opmExibirMsgOperador: Linha1\r\nLinha2\r\nFim", "Msg opmExibirMsgCliente: Linha1\r\nLinha2\r\nFim"}));
    EXPECT_EQ(fCampos, QStringList{"512 Cartao []"});
}

TEST_F(CliSiTef, LogNaoGuardaODigitado)
{
    Inicializa();
    // Debug logging writes the calls with their buffers, which is where typed data would show up.
    fCli->SetLogDebug(true);
    Roteiro({"10000|30|512|1|19|Cartao", "10000|31|0|0|0|CMC7", "10000|1|0|0|0|Ok"});
    fDigitacoes = {"4111111111111111", "12345678"};
    EXPECT_TRUE(fCli->ADM());
    const QString log = Log().join(u'\n');
    EXPECT_FALSE(log.contains("4111111111111111"));
    EXPECT_FALSE(log.contains("12345678"));
    // The mask has one asterisk per character, so the 16 card digits appear as 16 asterisks and
    // the length can still be checked.
    EXPECT_TRUE(log.contains("Chamando: Continua = 0 Buffer = ****************")) << log.toStdString();
    EXPECT_TRUE(log.contains("Chamando: Continua = 0 Buffer = ********"));
    // What the library received is the typed data.
    EXPECT_EQ(Turnos()[1], "4111111111111111|0");
}

TEST_F(CliSiTef, RespostaLongaCortada)
{
    Inicializa();
    Roteiro({"10000|30|500|0|0|Texto"});
    // 25000 characters are typed, more than the 20000 that the expected call reports.
    fDigitacoes = {QString(25000, u'A')};
    EXPECT_TRUE(fCli->ADM());
    EXPECT_TRUE(Chamadas("Continua")[1].endsWith("|20000|0)"));
}

TEST_F(CliSiTef, ExcecaoNoDialogoLiberaTeclado)
{
    Inicializa();
    fEventos->SubTotal = "100,00";
    Roteiro({"10000|0|1|0|0|x", "10000|21|0|0|0|1:A"});
    // The error is raised from inside the dialogue, after a field was already received, so the
    // client must clean up while the exception passes through.
    fCli->OnExibeMenu = [](const QString&, const QStringList&, int&, bool&) { throw EZIVoTEFDErro("falhou"); };
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->CRT(10, "01", "5"); }), "falhou");
    // The exception reaches the caller, yet the keyboard is released, the waiting flag is cleared
    // and no backup file stays behind.
    EXPECT_FALSE(fTEFD->TecladoBloqueado());
    EXPECT_EQ(fEventos->Registros("Bloqueia").last(), "Bloqueia NAO");
    EXPECT_FALSE(fCli->AguardandoResposta());
    EXPECT_TRUE(fCli->ArquivosBackup().isEmpty());
}

// ---- responses

TEST_F(CliSiTef, ModalidadeDePagamento)
{
    // The first pair of digits tells credit (02) from debit (01); 03 is neither. The second pair
    // selects the operation: 02 is instalments by the shop, 03 by the administrator. 01 alone is a
    // cash sale, and an unlisted pair such as 09 falls to opOutras.
    struct {
        QString Modalidade;
        bool Credito, Debito;
        TZIVoTEFDRespTipoOperacao Tipo;
        TZIVoTEFDRespParceladoPor Por;
    } casos[] = {{"0202", true, false, opParcelado, parcLoja}, {"0203", true, false, opParcelado, parcADM},
                 {"01", false, true, opAvista, parcNenhum},    {"0301", false, false, opPreDatado, parcNenhum},
                 {"0109", false, true, opOutras, parcNenhum}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Modalidade.toStdString());
        TZIVoTEFDRespCliSiTef r;
        r.GravaInformacao(100, c.Modalidade);
        // Storing a field does not change the properties; they are derived here from the stored
        // content.
        r.ConteudoToProperty();
        EXPECT_EQ(r.Credito(), c.Credito);
        EXPECT_EQ(r.Debito(), c.Debito);
        EXPECT_EQ(r.TipoOperacao(), c.Tipo);
        EXPECT_EQ(r.ParceladoPor(), c.Por);
    }
}

TEST_F(CliSiTef, ParcelasEValores)
{
    TZIVoTEFDRespCliSiTef r;
    // Amounts are stored in cents: 10000 is 100.00.
    r.Conteudo().GravaInformacao(899, 103, "10000");
    r.GravaInformacao(505, "3");
    r.GravaInformacao(105, "20261214103000");
    r.GravaInformacao(134, "777");
    r.GravaInformacao(501, "0");
    r.ConteudoToProperty();
    ASSERT_EQ(r.Parcelas().Count(), 3);
    const QDate host(2026, 12, 14);
    // 100.00 in three parts gives 33.33 each, and the last one takes the missing cent so that the
    // sum stays exact.
    const double valores[] = {33.33, 33.33, 33.34};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(r.Parcelas()[k]->Valor, valores[k]);
        // Due dates count from the date in field 105, in steps of 30 days and not months: 14
        // December gives 13 January, 12 February and 14 March.
        EXPECT_EQ(r.Parcelas()[k]->Vencimento.date(), host.addDays(30 * (k + 1)));
        EXPECT_EQ(r.Parcelas()[k]->NSUParcela, "777");
    }
    EXPECT_EQ(r.TipoPessoa(), u'J');

    // Withdrawal adds to the total and discount takes from it: 100 + 20 - 5 = 115. The second
    // derivation starts again from the stored fields, so nothing is added twice.
    r.GravaInformacao(130, "2000");
    r.GravaInformacao(4029, "500");
    r.ConteudoToProperty();
    EXPECT_DOUBLE_EQ(r.ValorTotal(), 100 + 20 - 5);
    EXPECT_DOUBLE_EQ(r.Saque(), 20);
    EXPECT_DOUBLE_EQ(r.Desconto(), 5);
}

// ---- cheques and cancellations

TEST_F(CliSiTef, RespostasAutomaticasDoCheque)
{
    Inicializa();
    // Refusing the start keeps the dialogue from running, which leaves the prepared answers in the
    // list for inspection.
    Configura("IniciaFuncaoSiTefInterativo=5\n");
    EXPECT_FALSE(fCli->CHQ(0, "02", "", "12345678901234567890123456789012", u'J', "12.345.678/0001-90",
                           QDateTime(QDate(2026, 12, 20), QTime())));
    // J becomes 501=1, the document loses its punctuation, the date is written ddmmyyyy, and the
    // check line gets the prefix 1: to mark it as read whole.
    EXPECT_EQ(fCli->Respostas(), (QStringList{"501=1", "502=12345678000190", "506=20122026",
                                              "517=1:12345678901234567890123456789012"}));
    EXPECT_TRUE(Chamadas().first().endsWith("|[15;25])"));
    // Without this the second list would be compared with answers left by the first cheque.
    fCli->Respostas().clear();
    EXPECT_FALSE(fCli->CHQ(0, "02", "", "", u'F', "", QDateTime(), "1", "12-3"));
    // An empty document and a null date add no 502 or 506. Without a check line, one is built from
    // the parts after the prefix 0:, with 1 and 12-3 reduced to digits and padded with zeros.
    EXPECT_EQ(fCli->Respostas(), (QStringList{"501=0", "517=0:00000101230000000000000000000"}));
}

TEST_F(CliSiTef, RespostasAutomaticasDoCancelamento)
{
    Inicializa();
    Configura("IniciaFuncaoSiTefInterativo=5\n");
    EXPECT_FALSE(fTEFD->CNC("REDE", "4321", QDateTime(QDate(2026, 12, 1), QTime(9, 0)), 12.5));
    EXPECT_EQ(fCli->Respostas(), (QStringList{"146=12,50", "147=12,50", "515=01122026", "516=4321"}));
    // Function 200 starts with amount 0,00, because the value to cancel goes in the prepared
    // answers. A cancellation brings no document number, so the time 102030 takes its place.
    EXPECT_EQ(Chamadas().first(), "IniciaFuncaoSiTefInterativo(200|0,00|102030|" + Hoje8 + "|102030|OPER|)");
}

// ---- finishing

TEST_F(CliSiTef, ConfirmacaoUmaVezPorDocumento)
{
    Inicializa();
    Configura("IniciaFuncaoSiTefInterativo=0\n");
    EXPECT_TRUE(fCli->ADM());
    // Drops the calls made by ADM, leaving the confirmations alone in the log.
    TesteAmbiente::Apaga(fLogLib);
    fCli->CNF("", "", "", "123");
    fCli->CNF("", "", "", "123");
    fCli->CNF("", "", "", "12");
    fCli->CNF("", "", "", "");
    fCli->CNF("", "", "", "");
    // Five requests give four calls: the repeated 123 is skipped, 12 is sent although 123 begins
    // with it, and an empty document is not remembered, so it is sent both times.
    EXPECT_EQ(Chamadas(), (QStringList{"FinalizaFuncaoSiTefInterativo(1|123|" + Hoje8 + "|102030|)",
                                       "FinalizaFuncaoSiTefInterativo(1|12|" + Hoje8 + "|102030|)",
                                       "FinalizaFuncaoSiTefInterativo(1||" + Hoje8 + "|102030|)",
                                       "FinalizaFuncaoSiTefInterativo(1||" + Hoje8 + "|102030|)"}));
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fCli->ChecarRequisicaoIniciada(); }), "Nenhuma Requisição Iniciada");
}

TEST_F(CliSiTef, DesfazimentoConformeODialogo)
{
    Inicializa();
    // Three dialogues, one per ADM below; the fields received in each decide what the undo that
    // follows does.
    Roteiro({"10000|0|110|0|0|1", "10000|0|134|0|0|999", "10000|0|105|0|0|20261213080910", "---",
             "10000|0|56|0|0|1", "---", "10000|1|0|0|0|x"});
    EXPECT_TRUE(fCli->ADM());
    fEventos->Registro.clear();
    fCli->NCN("", "", "", 0, "55");
    // After field 110 the undo finishes with 1, as a confirmation does, and takes date and time
    // from field 105 instead of the clock: 20261213080910 splits into 20261213 and 080910.
    EXPECT_EQ(Chamadas("Finaliza"), QStringList{"FinalizaFuncaoSiTefInterativo(1|55|20261213|080910|)"});
    EXPECT_EQ(fEventos->Registros("Msg opmOK"),
              QStringList{"Msg opmOK: Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n999\r\n"
                          "(Para Cielo utilizar os 6 últimos dígitos.)"});

    EXPECT_TRUE(fCli->ADM());
    fCli->Respostas() << "1=x";
    fCli->NCN("", "", "", 0, "56");
    // Field 56 makes the second undo send no finish, so the count is still the one from the first
    // dialogue. The prepared answers are cleared all the same.
    EXPECT_EQ(Chamadas("Finaliza").size(), 1);
    EXPECT_TRUE(fCli->Respostas().isEmpty());

    // A plain undo with the coupon still open asks to keep it.
    EXPECT_TRUE(fCli->ADM());
    fEventos->Registro.clear();
    fCli->NCN("", "", "", 0, "57");
    EXPECT_EQ(fEventos->Registros("Msg opmOK"), QStringList{"Msg opmOK: Transação não efetuada.\r\nFavor reter o Cupom"});
}

TEST_F(CliSiTef, PagamentoPendenteComBackupPrivado)
{
    Inicializa();
    fEventos->SubTotal = "100,00";
    Roteiro({"10000|0|1|0|0|x", "10000|0|134|0|0|4455", "10000|0|100|0|0|01"});
    EXPECT_TRUE(fTEFD->CRT(25, "03", "321"));
    const QStringList backups = fCli->ArquivosBackup();
    ASSERT_EQ(backups.size(), 1);
    // Qt reports the owner's rights twice, as Owner and as User, so these four flags together mean
    // read and write for the owner and nothing for anyone else.
    EXPECT_EQ(QFile::permissions(ArquivoTEFLocal(backups[0])),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    ASSERT_EQ(fTEFD->RespostasPendentes().Count(), 1);
    TZIVoTEFDResp* p = fTEFD->RespostasPendentes()[0];
    // The pending entry must keep the client's own response type, since its fields are interpreted
    // by that class.
    EXPECT_TRUE(dynamic_cast<TZIVoTEFDRespCliSiTef*>(p));
    EXPECT_EQ(p->NSU(), "4455");
    EXPECT_EQ(p->IndiceFPG_ECF(), "03");
    EXPECT_TRUE(p->Debito());

    // A restart settles the backup: the printer is free, so it is undone.
    fEventos->Estado = "L";
    // Empties the list in memory, as a restart would, so that the backup file is the sole source
    // from which the transaction can be settled.
    fTEFD->RespostasPendentes().Clear();
    TesteAmbiente::Apaga(fLogLib);
    fTEFD->DesInicializar(gpCliSiTef);
    fTEFD->Inicializar(gpCliSiTef);
    EXPECT_EQ(Chamadas("Finaliza"), QStringList{"FinalizaFuncaoSiTefInterativo(1|321|" + Hoje8 + "|102030|)"});
    EXPECT_TRUE(fCli->ArquivosBackup().isEmpty());
}

// A partial approval: the library hands back, in its amount field (146), less than was
// asked. The approval is undone (finished unconfirmed) and nothing is kept or registered,
// as with the other clients; an amount handed back equal to the one asked is taken.
TEST_F(CliSiTef, AprovacaoDeOutroValorDesfeita)
{
    Inicializa();
    fEventos->SubTotal = "100,00";
    // Field 146 brings 7,50 against the 10 requested.
    Roteiro({"10000|0|134|0|0|4455", "10000|0|146|0|0|7,50"});
    EXPECT_FALSE(fTEFD->CRT(10, "03", "321"));
    // value(0) yields an empty string when no message was shown, so a failure appears as a
    // mismatch and not as an access out of range.
    EXPECT_EQ(fEventos->Registros("Msg opmOK").value(0),
              "Msg opmOK: Valor aprovado pelo gerenciador (7,50) diferente do valor solicitado (10,00).\r\n"
              "A transação será desfeita.");
    // The first argument is 0, where a confirmation sends 1.
    EXPECT_EQ(Chamadas("Finaliza"), QStringList{"FinalizaFuncaoSiTefInterativo(0|321|" + Hoje8 + "|102030|)"});
    EXPECT_TRUE(fTEFD->RespostasPendentes().Vazia());
    EXPECT_TRUE(fCli->ArquivosBackup().isEmpty());

    TesteAmbiente::Apaga(fLogLib);
    Roteiro({"10000|0|134|0|0|4456", "10000|0|146|0|0|10,00"});
    EXPECT_TRUE(fTEFD->CRT(10, "03", "322"));
    ASSERT_EQ(fTEFD->RespostasPendentes().Count(), 1);
    EXPECT_DOUBLE_EQ(fTEFD->RespostasPendentes()[0]->ValorTotal(), 10);
}

TEST_F(CliSiTef, FuncoesDiretas)
{
    Inicializa();
    // DadosRx ends in two spaces, which the client must strip before handing the text back as
    // RESPOSTA.
    Configura("ObtemQuantidadeTransacoesPendentes=2\nDadosRx=RESPOSTA  \n");
    EXPECT_EQ(fCli->ObtemQuantidadeTransacoesPendentes(QDateTime(QDate(2026, 12, 3), QTime()), "9"), 2);
    qint16 tipo = 0;
    EXPECT_EQ(fCli->ValidaCampoCodigoEmBarras("123", tipo), 0);
    EXPECT_EQ(tipo, 2);
    EXPECT_TRUE(fCli->VerificaPresencaPinPad());
    QString rx;
    // Starts at -1 so that the 0 expected afterwards can come only from the call.
    qint16 codigo = -1;
    EXPECT_EQ(fCli->EnviaRecebeSiTefDireto(1, 2, 3, "DADOS", rx, codigo, 30, "77", true), 10);
    EXPECT_EQ(rx, "RESPOSTA");
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(Chamadas(), (QStringList{"ObtemQuantidadeTransacoesPendentes(20261203|9)", "ValidaCampoCodigoEmBarras(123)",
                                       "VerificaPresencaPinPad()",
                                       "EnviaRecebeSiTefDireto(1|2|3|DADOS|6|20001|30|77|" + Hoje8 + "|102030|OPER|1)"}));
}

}  // namespace

namespace {

TEST_F(CliSiTef, PagamentoAutomaticoDesistidoNaoAprova)
{
    Inicializa();
    fTEFD->SetAutoEfetuarPagamento(true);
    fEventos->SubTotal = "100,00";
    // The printer refuses the payment and the operator declines another attempt (7), although the
    // card transaction itself was approved.
    fEventos->RetornosPagamento = {0};
    fEventos->SimNao = {7};
    Roteiro({"10000|0|134|0|0|888"});
    EXPECT_FALSE(fTEFD->CRT(30, "01", "44"));
    EXPECT_EQ(fEventos->Registros("Msg opmYesNo"), QStringList{"Msg opmYesNo: Erro na impressão.\r\nDeseja tentar novamente ?"});
    EXPECT_TRUE(fEventos->Registro.contains("ECF opeCancelaCupom"));
    // The approval cannot stand without a registered payment: the coupon is cancelled, the
    // transaction is finished with 0, and CRT returns false.
    EXPECT_EQ(Chamadas("Finaliza"), QStringList{"FinalizaFuncaoSiTefInterativo(0|44|" + Hoje8 + "|102030|)"});
    EXPECT_TRUE(fTEFD->RespostasPendentes().Vazia());
    EXPECT_TRUE(fCli->ArquivosBackup().isEmpty());
}

TEST_F(CliSiTef, TitulosDeCorrespondenteBancario)
{
    TZIVoTEFDRespCliSiTef r;
    // Two titles arrive as the same four fields repeated, so the second set is stored under index
    // 2 and not over the first.
    r.GravaInformacao(600, "05012027");
    r.GravaInformacao(601, "15050");
    r.GravaInformacao(611, "N1");
    r.GravaInformacao(607, "1");
    r.GravaInformacao(600, "06012027");
    r.GravaInformacao(601, "2000");
    r.GravaInformacao(611, "N2");
    r.GravaInformacao(607, "2");
    EXPECT_EQ(r.Conteudo().LeInformacao(607, 2).AsString(), "2");
    r.ConteudoToProperty();
    ASSERT_EQ(r.CorrespBancarios().Count(), 2);
    EXPECT_EQ(r.CorrespBancarios()[0]->DataVencimento.date(), QDate(2027, 1, 5));
    // 15050 is in cents, 150.50; with the 20.00 of the second title the total is 170.50. The list
    // counts from 0, whereas the stored indexes count from 1.
    EXPECT_DOUBLE_EQ(r.CorrespBancarios()[0]->ValorPago, 150.50);
    EXPECT_EQ(r.CorrespBancarios()[1]->NSUTransacaoCB, "N2");
    EXPECT_DOUBLE_EQ(r.CorrespBancarios().TotalTitulos(), 170.50);
}

}  // namespace

namespace {

TEST_F(CliSiTef, ComprovanteAdministrativoImpressoEConfirmado)
{
    Inicializa();
    // L stands for a free printer, so the receipt can be printed right after the dialogue.
    fEventos->Estado = "L";
    std::vector<TZIVoTEFDTipo> confirmadas;
    // The types are copied inside the event because the pending list is empty again by the time
    // ADM returns.
    fTEFD->OnDepoisConfirmarTransacoes = [&](TZIVoTEFDRespostasPendentes* P) {
        for (const auto& r : *P)
            confirmadas.push_back(r->TipoGP());
    };
    Roteiro({"10000|0|121|0|0|VIA 1\\nLINHA", "10000|0|122|0|0|VIA 2"});
    // ADM takes no document number, so the finishing call uses this one, 900.
    fCli->SetDocumentoFiscal("900");
    EXPECT_TRUE(fCli->ADM());
    // Fields 121 and 122 are the first and second copies; the bar in the record marks the line
    // break that came as \n.
    EXPECT_EQ(fEventos->Registros("ImprimeVia"),
              (QStringList{"ImprimeVia trGerencial 1: VIA 1|LINHA", "ImprimeVia trGerencial 2: VIA 2"}));
    EXPECT_EQ(Chamadas("Finaliza"), QStringList{"FinalizaFuncaoSiTefInterativo(1|900|" + Hoje8 + "|102030|)"});
    EXPECT_EQ(confirmadas, std::vector<TZIVoTEFDTipo>{gpCliSiTef});
    EXPECT_TRUE(fTEFD->RespostasPendentes().Vazia());
    EXPECT_TRUE(fCli->ArquivosBackup().isEmpty());
}

}  // namespace
