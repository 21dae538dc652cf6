/*
 * Checks, byte for byte, what the printer component puts on its port and how it keeps its state
 * around that. Impressora installs a test command set in a component and points it at a file or a
 * fake serial line; a test then prints and compares what arrived with the expected commands and
 * text. The component has to be activated before printing, or given ControlePorta, and its first
 * transmission carries the initialisation unless the test marks it as already initialised. Sleeps
 * and log stamps come from a test clock, which is why they can be compared exactly.
 */
#include "Ambiente.h"
#include "ImpressaoQt.h"
#include "DispositivoFalso.h"
#include "RelogioTeste.h"
#include "ZIVoPosPrinter.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A command set whose every entry is a distinct byte string, so that each one can be
// told apart on the wire; its status reading asks the printer one byte.
class ConjuntoTeste : public TZIVoPosPrinterClass {
public:
    explicit ConjuntoTeste(TZIVoPosPrinter* AOwner) : TZIVoPosPrinterClass(AOwner)
    {
        fpModeloStr = QStringLiteral("Teste");
        TZIVoPosComandos& c = *Cmd();
        // The position in this list fixes the letter, from a for Beep to p for DesligaCondensado.
        // The tests spell the bytes out: CorteParcial is fifth and so ESC e, CorteTotal fourteenth
        // and so ESC n. Inserting an entry shifts the ones after it and breaks those expectations.
        QByteArray* entradas[] = {&c.Beep,          &c.AlinhadoCentro,   &c.AlinhadoDireita, &c.AlinhadoEsquerda,
                                  &c.CorteParcial,  &c.DesligaAlturaDupla, &c.DesligaInvertido, &c.DesligaModoPagina,
                                  &c.ImprimePagina, &c.LigaAlturaDupla,  &c.LigaInvertido,   &c.FonteNormal,
                                  &c.LigaCondensado, &c.CorteTotal,      &c.LigaExpandido,   &c.DesligaCondensado};
        char letra = 'a';
        for (QByteArray* e : entradas)
            *e = QByteArray("\x1b") + letra++;
        // The literals are kept apart because a hexadecimal escape takes in every hexadecimal
        // digit that follows; joined, the 2 would become part of the escape.
        c.EspacoEntreLinhasPadrao = "\x1b" "2";
        c.EspacoEntreLinhas = "\x1b" "3";
        c.PuloDeLinha = "\n";
        c.Zera = "\x1b@";
    }
    QByteArray ComandoPaginaCodigo(TZIVoPosPaginaCodigo APagCodigo) override
    {
        return QByteArray("\x1bt") + char(APagCodigo);
    }
    QByteArray ComandoGaveta(int NumGaveta) override { return QByteArray("\x1bp") + char('0' + NumGaveta); }
    void LerStatus(TZIVoPosPrinterStatus& AStatus) override
    {
        ++Leituras;
        try {
            // Asks for one byte and waits 50 ms at most, so a silent printer is noticed quickly.
            // The failure becomes stErroLeitura instead of leaving this method, and bit 0x08 of
            // the answer is read as off line.
            const QByteArray r = PosPrinter()->TxRx("\x10\x04\x01", 1, 50);
            if (quint8(r.at(0)) & 0x08)
                AStatus.Inclui(stOffLine);
        } catch (const Exception&) {
            AStatus.Inclui(stErroLeitura);
        }
    }
    int Leituras = 0;
};

const QByteArray kInicializa("\x1b" "2" "\x1bt\x02", 5);  // default spacing, code page pc850

QString ArquivoTemp(const QString& Nome)
{
    // The file ports of these tests add to an existing file, so leftovers are removed; tests that
    // run side by side need different names.
    const QString caminho = QDir(TesteAmbiente::PastaTemporaria()).filePath(Nome);
    TesteAmbiente::Apaga(caminho);
    return caminho;
}

struct Impressora {
    TZIVoPosPrinter p;
    // Not owned: the set belongs to p after the move, so this pointer must not be followed once p
    // is given another one.
    ConjuntoTeste* conjunto;
    explicit Impressora(const QString& Porta)
    {
        auto c = std::make_unique<ConjuntoTeste>(&p);
        conjunto = c.get();
        p.SetPosPrinterClass(std::move(c));
        p.SetPorta(Porta);
    }
};

TEST(ZIVoPosPrinterImpressao, InativoSemControlePortaRecusaEEsvaziaOBuffer)
{
    Impressora i(QStringLiteral("FILE:") + ArquivoTemp(QStringLiteral("inativo.txt")));
    i.p.Buffer()->Add(QStringLiteral("linha"));
    try {
        i.p.Imprimir(QStringLiteral("x"));
        ADD_FAILURE();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Não está Ativo"));
    }
    // The failed print also drops the lines that were waiting, so they cannot come out with a
    // later text.
    EXPECT_EQ(i.p.Buffer()->Count(), 0);
}

// Under ControlePorta a file port is opened for each transmission and initialised again
// each time; a serial port keeps its state between closes. A text that is the reset
// command, or that already carries the initialisation, gets no prefix.
TEST(ZIVoPosPrinterImpressao, PrefixoDeInicializacao)
{
    const QString arquivo = ArquivoTemp(QStringLiteral("controle.txt"));
    {
        Impressora i(QStringLiteral("FILE:") + arquivo);
        i.p.ControlePorta = true;
        i.p.Imprimir(QStringLiteral("abc"));
        EXPECT_FALSE(i.p.Device()->Ativo());
        i.p.Imprimir(QStringLiteral("def"));
        i.p.ImprimirCmd("\x1b@");
        i.p.ImprimirCmd(kInicializa + "g");
        i.p.ImprimirCmd("h");
        // The file holds all five transmissions: abc, def and h get the prefix, the reset goes
        // bare and g brings its own.
        EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo),
                  (kInicializa + "abc" + kInicializa + "def" + "\x1b@" + kInicializa + "g" + kInicializa + "h"));
    }
    SerialFalsa serial;
    Impressora i(serial.Caminho());
    i.p.ControlePorta = true;
    i.p.Imprimir(QStringLiteral("abc"));
    i.p.Imprimir(QStringLiteral("def"));
    // Serial bytes arrive at their own pace, so the test waits for the last text before comparing
    // the whole. The prefix appears once, although the port was closed between the two prints.
    ASSERT_TRUE(serial.EsperaRecebido("def")) << serial.Recebido().toStdString();
    EXPECT_EQ(serial.Recebido(), kInicializa + "abcdef");
    EXPECT_FALSE(i.p.Device()->Ativo());
}

TEST(ZIVoPosPrinterImpressao, PaginaDeCodigoEQuebrasDeLinha)
{
    // With pcNone the text is reduced to plain letters: accents go, BEL and tab each turn into a
    // blank, and the backspace passes. Mixed breaks come out as the set's line feed, with CR LF
    // counting as one break, not two.
    struct Caso {
        TZIVoPosPaginaCodigo Pagina;
        QString Texto;
        bool Codifica;
        QByteArray Esperado;
    } casos[] = {
        {pc850, QStringLiteral("ação"), true, TesteAmbiente::Sh(TesteAmbiente::PastaTemporaria(), QStringLiteral("printf 'ação' | iconv -f UTF-8 -t CP850"))},
        {pcNone, QStringLiteral("ação\x07\tÉ\b"), true, QByteArray("acao  E\b")},
        {pcUTF8, QStringLiteral("ç"), true, QByteArray("\xC3\xA7")},
        {pc850, QStringLiteral("ç"), false, QByteArray("\xE7")},  // the system code page
        {pc850, QStringLiteral("a\r\nb\rc\nd"), true, QByteArray("a\nb\nc\nd")},
        {pc850, QStringLiteral("\r\n"), true, QByteArray("\r\n")},  // blank text keeps its breaks
    };
    // Pins the iconv answer to known bytes, so a missing or failing iconv is noticed here and not
    // taken as the expectation.
    EXPECT_EQ(casos[0].Esperado, QByteArray::fromHex("61 87 c6 6f"));
    for (const Caso& c : casos) {
        const QString arquivo = ArquivoTemp(QStringLiteral("pagina.txt"));
        Impressora i(QStringLiteral("FILE:") + arquivo);
        i.p.PaginaDeCodigo = c.Pagina;
        i.p.Ativar();
        i.p.SetInicializada(true);
        i.p.Imprimir(c.Texto, false, true, c.Codifica);
        i.p.Desativar();
        EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), c.Esperado) << c.Texto.toStdString();
    }

    // the base set's line feed is CR LF; PulaLinha adds one more; copies repeat it all
    const QString arquivo = ArquivoTemp(QStringLiteral("texto.txt"));
    TZIVoPosPrinter p;
    p.SetPorta(QStringLiteral("FILE:") + arquivo);
    p.Ativar();
    p.Imprimir(QStringLiteral("a\nb"), true, true, true, 2);
    // Zero copies send nothing, so the file holds just the two copies of the first text, a and b
    // each followed by CR LF.
    p.Imprimir(QStringLiteral("nada"), true, true, true, 0);
    p.Desativar();
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), QByteArray("a\r\nb\r\na\r\nb\r\n"));
}

// The buffer prints itself when it grows beyond LinhasBuffer, every line with the set's
// line feed; ImprimirCmd prints what is left before its own bytes.
TEST(ZIVoPosPrinterImpressao, BufferEsvaziaSozinho)
{
    const QString arquivo = ArquivoTemp(QStringLiteral("buffer.txt"));
    QByteArrayList log;
    Impressora i(QStringLiteral("FILE:") + arquivo);
    i.p.OnGravarLog = [&log](const QByteArray& Linha, bool&) { log << Linha; };
    // The limit has to be passed, not reached: three lines wait, and the fourth sends all four.
    i.p.LinhasBuffer = 3;
    i.p.Ativar();
    i.p.SetInicializada(true);
    for (const char* l : {"1", "2", "3"})
        i.p.Buffer()->Add(QLatin1String(l));
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), QByteArray());
    i.p.Buffer()->Add(QStringLiteral("4"));
    EXPECT_EQ(i.p.Buffer()->Count(), 0);
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), QByteArray("1\n2\n3\n4\n"));
    EXPECT_TRUE(log.contains("Esvaziando Buffer: 4 linhas"));
    i.p.Buffer()->Add(QStringLiteral("5"));
    // The pending 5 goes out first with its line feed, then the partial cut, ESC e in the test
    // set.
    i.p.CortarPapel(true);
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), QByteArray("1\n2\n3\n4\n5\n\x1b" "e"));
}

// The operations that send one command each; cuts and drawer kicks wait half a second.
TEST(ZIVoPosPrinterImpressao, Comandos)
{
    // Espera is the time in milliseconds that the operation sleeps by the test clock. Reset leaves
    // the printer uninitialised, so that a later print brings the prefix; Zerar sends the prefix
    // at once.
    struct Caso {
        const char* Nome;
        std::function<void(TZIVoPosPrinter&)> Operacao;
        QByteArray Bytes;
        bool Inicializada;
        int Espera;
    } casos[] = {
        {"Zerar", [](TZIVoPosPrinter& p) { p.Zerar(); }, "\x1b@" + kInicializa, true, 0},
        {"Reset", [](TZIVoPosPrinter& p) { p.Reset(); }, "\x1b@", false, 0},
        {"Inicializar", [](TZIVoPosPrinter& p) { p.Inicializar(); }, kInicializa, true, 0},
        {"PularLinhas", [](TZIVoPosPrinter& p) { p.PularLinhas(2); }, kInicializa + " \n \n", true, 0},
        {"PularLinhas(0)", [](TZIVoPosPrinter& p) { p.PularLinhas(0); }, kInicializa + " \n \n \n", true, 0},
        {"CortarPapel", [](TZIVoPosPrinter& p) { p.CortarPapel(false); }, kInicializa + "\x1bn", true, 500},
        {"AbrirGaveta", [](TZIVoPosPrinter& p) { p.AbrirGaveta(2); }, kInicializa + "\x1bp2", true, 500},
    };
    for (const Caso& c : casos) {
        const QString arquivo = ArquivoTemp(QStringLiteral("comando.txt"));
        Impressora i(QStringLiteral("FILE:") + arquivo);
        // Serves PularLinhas(0), which falls back to this number: three blank lines there against
        // two for PularLinhas(2).
        i.p.LinhasEntreCupons = 3;
        i.p.SetFonteStatus({ftNormal, ftNegrito, ftFonteB});
        i.p.Ativar();
        RelogioTeste().Ajusta(TRelogioTeste::Inicio());
        c.Operacao(i.p);
        EXPECT_EQ(RelogioTeste().TempoDormido(), c.Espera) << c.Nome;
        EXPECT_EQ(i.p.Inicializada(), c.Inicializada) << c.Nome;
        i.p.Desativar();
        EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), c.Bytes) << c.Nome;
        // resets keep only the font type
        const bool zera = QByteArray(c.Nome) == "Zerar" || QByteArray(c.Nome) == "Reset";
        EXPECT_TRUE(i.p.FonteStatus() == (zera ? TZIVoPosFonte{ftNormal, ftFonteB} : TZIVoPosFonte{ftNormal, ftNegrito, ftFonteB}))
            << c.Nome;
    }
}

TEST(ZIVoPosPrinterImpressao, ColunasAlturasELogo)
{
    TZIVoPosPrinter p;
    // Expanded alone halves the 48 columns to 24; together with condensed it changes nothing and
    // the 64 stay.
    struct {
        TZIVoPosFonte Fonte;
        int Colunas;
    } colunas[] = {{{ftNormal}, 48}, {{ftCondensado}, 64}, {{ftExpandido}, 24}, {{ftCondensado, ftExpandido}, 64}};
    for (const auto& c : colunas) {
        p.SetFonteStatus(c.Fonte);
        EXPECT_EQ(p.Colunas(), c.Colunas) << c.Fonte.Bits();
    }

    // The height grows in steps: 19 characters still give 248 and the 20th brings 280. 599 is the
    // last length accepted.
    struct {
        int Caracteres;
        int Altura;
    } qr[] = {{0, 248}, {19, 248}, {20, 280}, {37, 280}, {38, 312}, {599, 696}};
    for (const auto& c : qr)
        EXPECT_EQ(p.CalcularAlturaQRCodeAlfaNumM(QString(c.Caracteres, u'A')), c.Altura) << c.Caracteres;
    try {
        p.CalcularAlturaQRCodeAlfaNumM(QString(600, u'A'));
        ADD_FAILURE();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("QRCode muito grande"));
    }

    // halves go to the even neighbour
    struct {
        // The results fit a line height of EspacoEntreLinhas + 2. With spacing 0, heights 1, 3, 5
        // and 7 are 0.5, 1.5, 2.5 and 3.5 lines and become 0, 2, 2 and 4; with spacing 2, 10 / 4 =
        // 2.5 gives 2. CalcularAlturaTexto below goes the other way: 4 lines of 3 make 12.
        int Espaco, Altura, Linhas;
    } linhas[] = {{0, 1, 0}, {0, 3, 2}, {0, 5, 2}, {0, 7, 4}, {1, 4, 1}, {1, 5, 2}, {2, 10, 2}};
    for (const auto& c : linhas) {
        p.EspacoEntreLinhas = quint8(c.Espaco);
        EXPECT_EQ(p.CalcularLinhasAltura(c.Altura), c.Linhas) << c.Espaco << " " << c.Altura;
    }
    p.EspacoEntreLinhas = 1;
    EXPECT_EQ(p.CalcularAlturaTexto(4), 12);
    EXPECT_EQ(p.ConfigurarRegiaoModoPagina(1, 2, 3, 4),
              QStringLiteral("<mp_esquerda>1</mp_esquerda><mp_topo>2</mp_topo><mp_altura>3</mp_altura>"
                             "<mp_largura>4</mp_largura><mp_espaco>1</mp_espaco></mp_configurar>"));

    p.SetPorta(QStringLiteral("FILE:") + ArquivoTemp(QStringLiteral("logo.txt")));
    p.Ativar();
    // An argument of -1 leaves its setting as configured; the 2 is written into ConfigLogo and
    // outlasts the call, as do the key codes given to ApagarLogo.
    p.ImprimirLogo(-1, -1, 2, -1);
    const TZIVoConfigLogo& logo = *p.ConfigLogo();
    EXPECT_EQ(logo.KeyCode1, 32);
    EXPECT_EQ(logo.KeyCode2, 32);
    EXPECT_EQ(logo.FatorX, 2);
    EXPECT_EQ(logo.FatorY, 1);
    p.ApagarLogo(48, 0);
    EXPECT_EQ(logo.KeyCode1, 48);
    EXPECT_EQ(logo.KeyCode2, 0);
}

TEST(ZIVoPosPrinterImpressao, StatusNuncaLevanta)
{
    {
        const QString arquivo = ArquivoTemp(QStringLiteral("status.txt"));
        Impressora i(QStringLiteral("FILE:") + arquivo);
        // A file cannot answer, so the three attempts are not made: the set is not asked and the
        // file is not even created.
        EXPECT_TRUE(i.p.LerStatusImpressora(3) == TZIVoPosPrinterStatus{stNaoSerial});
        EXPECT_EQ(i.conjunto->Leituras, 0);
        EXPECT_FALSE(QFile::exists(arquivo));
        // With the signal inverted, a drawer not reported open counts as open, even when nothing
        // was read.
        i.p.ConfigGaveta()->SinalInvertido = true;
        EXPECT_TRUE(i.p.LerStatusImpressora(1) == (TZIVoPosPrinterStatus{stNaoSerial, stGavetaAberta}));
        try {
            i.p.LerInfoImpressora();
            ADD_FAILURE();
        } catch (const EPosPrinterException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Leitura de Informações só disponivel em Portas Seriais ou TCP"));
        }
        EXPECT_FALSE(i.p.Ativo());
    }
    {
        SerialFalsa mudo;
        mudo.QuandoNaoResponde("\x10\x04\x01");
        Impressora i(mudo.Caminho());
        // Three readings fail one after the other, each having sent its request, and the outcome
        // is a status, not an exception. The port opened for the purpose is closed again, and the
        // 50 ms of the reading do not stay behind as the time-out.
        EXPECT_TRUE(i.p.LerStatusImpressora(3) == TZIVoPosPrinterStatus{stErroLeitura});
        EXPECT_EQ(i.conjunto->Leituras, 3);
        EXPECT_EQ(mudo.Recebido(), QByteArray("\x10\x04\x01\x10\x04\x01\x10\x04\x01"));
        EXPECT_FALSE(i.p.Ativo());
        EXPECT_FALSE(i.p.Device()->Ativo());
        EXPECT_EQ(i.p.Device()->TimeOutMilissegundos(), 3000);
    }
    {
        // the printer reports the drawer closed and off line; the signal is inverted
        SerialFalsa serial;
        serial.Quando("\x10\x04\x01", QByteArray("\x08", 1));
        Impressora i(serial.Caminho());
        i.p.ConfigGaveta()->SinalInvertido = true;
        i.p.Ativar();
        EXPECT_TRUE(i.p.LerStatusImpressora(1) == (TZIVoPosPrinterStatus{stGavetaAberta, stOffLine}));
        // It was active before the reading and is left so, unlike the silent printer above, which
        // was opened only to be read.
        EXPECT_TRUE(i.p.Ativo());
    }
    {
        // a port that cannot be opened reads as a failed reading
        Impressora i(QStringLiteral("/dev/nao-existe/ttyPOS"));
        EXPECT_TRUE(i.p.LerStatusImpressora(2) == TZIVoPosPrinterStatus{stErroLeitura});
    }
}

// Reading the status before a print stops it with the printer's state.
TEST(ZIVoPosPrinterImpressao, VerificarImpressora)
{
    SerialFalsa serial;
    serial.Quando("\x10\x04\x01", QByteArray("\x08", 1));
    Impressora i(serial.Caminho());
    i.p.VerificarImpressora = true;
    i.p.Ativar();
    i.p.Buffer()->Add(QStringLiteral("perdida"));
    try {
        i.p.Imprimir(QStringLiteral("x"));
        ADD_FAILURE();
    } catch (const EPosPrinterException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impressora Desligada"));
    }
    EXPECT_EQ(i.p.Buffer()->Count(), 0);
    // Only the status request went out: the check comes before the initialisation and the text.
    EXPECT_EQ(serial.Recebido(), QByteArray("\x10\x04\x01"));
}

TEST(ZIVoPosPrinterImpressao, TxRxRestauraOTempo)
{
    SerialFalsa serial;
    // The second answer is given with its length, 12, since it holds a NUL in the middle. The
    // reading below ends at that NUL, so resto is no part of the result.
    serial.Quando("ID", "lixo", 0).Quando("\x1dI", QByteArray("MODELO\0resto", 12), 20);
    Impressora i(serial.Caminho());
    i.p.Ativar();
    i.p.Device()->EnviaString("ID");
    ASSERT_TRUE(serial.EsperaRecebido("ID"));
    // The stale "lixo" must be waiting at the port before TxRx runs, or it could arrive
    // after the discard and be taken for the answer.
    for (int n = 0; n < 400 && i.p.Device()->BytesParaLer() < 4; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop gives up after 400 x 5 ms, two seconds; without the four bytes waiting, the check
    // of the discard would show nothing.
    ASSERT_GE(i.p.Device()->BytesParaLer(), 4);
    EXPECT_EQ(i.p.TxRx("\x1dI", 0, 1000, true), QByteArray("MODELO"));  // the earlier "lixo" was discarded
    // No answer is set up for this command, so the wait of 30 ms runs out. The time-out checked
    // next must be back after a failure as well as after a success.
    EXPECT_THROW(i.p.TxRx("\x1dJ", 4, 30), EZIVoDeviceTimeOut);
    EXPECT_EQ(i.p.Device()->TimeOutMilissegundos(), 3000);
}

TEST(ZIVoPosPrinterImpressao, Log)
{
    const QString log = ArquivoTemp(QStringLiteral("pos.log"));
    const QString porta = QStringLiteral("FILE:") + ArquivoTemp(QStringLiteral("log.txt"));
    Impressora i(porta);
    i.p.ArqLOG = log;
    i.p.Ativar();
    i.p.SetInicializada(true);
    // One é, two codes: the text as given is logged with 233, its Unicode value, and the bytes as
    // sent with 130, its CP850 code. The escape byte is written by name in both.
    i.p.Imprimir(QStringLiteral("<x>\x1bé"));
    i.p.Desativar();
    i.p.SetModelo(ppEscBematech);
    const QByteArray esperado = "\r\n" + QByteArray(80, '-') + "\r\n"
                                "ATIVAR - 15/03/24 10:00:00:000\r\n"
                                "  - Modelo.: Teste\r\n"
                                "  - TimeOut: 3\r\n"
                                "  - Arquivo: " + porta.toUtf8() + "\r\n" + QByteArray(80, '-') + "\r\n\r\n"
                                "-- 15/03 10:00:00:000 - Imprimir, Copias:1, DecodificarTags:SIM, TraduzirTags:SIM\r\n"
                                "-- 15/03 10:00:00:000 - <x>[ESC][233]\r\n"
                                "-- 15/03 10:00:00:000 - EnviarStringDevice( <x>[ESC][130])\r\n"
                                "\r\n" + QByteArray(80, '-') + "\r\n"
                                "DESATIVAR - 15/03/24 10:00:00:000\r\n" + QByteArray(80, '-') + "\r\n\r\n"
                                "-- 15/03 10:00:00:000 - SetModelo(ppEscBematech)\r\n";
    EXPECT_EQ(QString::fromLatin1(TesteAmbiente::LeArquivo(log)).toStdString(), QString::fromLatin1(esperado).toStdString());

    // a handler that takes the line keeps it out of the file; a folder that does not
    // exist is not created and the failure is ignored
    i.p.OnGravarLog = [](const QByteArray&, bool& Tratado) { Tratado = true; };
    i.p.SetModelo(ppTexto);
    EXPECT_EQ(TesteAmbiente::LeArquivo(log), esperado);
    i.p.OnGravarLog = nullptr;
    i.p.ArqLOG = QDir(TesteAmbiente::PastaTemporaria()).filePath(QStringLiteral("nao/existe/pos.log"));
    i.p.SetModelo(ppEscBematech);
    EXPECT_FALSE(QFile::exists(i.p.ArqLOG));
}

// A handler of OnEnviarStringDevice that takes the bytes keeps them off the port.
TEST(ZIVoPosPrinterImpressao, OnEnviarStringDevice)
{
    const QString arquivo = ArquivoTemp(QStringLiteral("evento.txt"));
    QByteArray recebido;
    Impressora i(QStringLiteral("FILE:") + arquivo);
    // The handler sees the bytes before the port does. It takes the prefix along with fica, yet
    // the printer counts as initialised from then on, so vai goes out bare.
    i.p.OnEnviarStringDevice = [&recebido](const QByteArray& Bytes, bool& Tratado) {
        recebido += Bytes;
        Tratado = Bytes.contains("fica");
    };
    i.p.Ativar();
    i.p.Imprimir(QStringLiteral("fica"));
    i.p.Imprimir(QStringLiteral("vai"));
    i.p.Desativar();
    EXPECT_EQ(recebido, kInicializa + "fica" + "vai");
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), QByteArray("vai"));
}

}  // namespace
