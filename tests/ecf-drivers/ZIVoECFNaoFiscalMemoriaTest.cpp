// The plain-printer emulator's memory kept as a fiscal printer keeps its own: a state file
// lost, damaged or swapped for a link is refused (never read as 0, never a new memory),
// the counters never go back, and the detail memory gives the printed text and the Ato
// COTEPE/ICMS 17/04 files. Fixed clock 13/12/2026 10:00:00.

#include "Ambiente.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "DriversECF.h"
#include "EmuladorTeste.h"
#include "ErroTeste.h"
#include "IniFile.h"
#include "PortaInternaTeste.h"
#include "RelogioTeste.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "ZIVoECFNaoFiscal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

class MemoriaEmulador : public TesteEmulador {
protected:
    static QString Estado() { return Arquivo("ZIVoECF001.INI"); }
    // The refusal of a state file damaged: the file (%1) and what is wrong (%2).
    const QString danificada = QString::fromUtf8("Memória do emulador danificada em %1: %2 A impressora não é usada até "
                                                 "que o arquivo seja restaurado de uma cópia.");
    void Vende(const char* Codigo, const char* Descricao, const char* Aliquota, double Qtd, double Preco)
    {
        Driver().VendeItem(Codigo, Descricao, Aliquota, Qtd, Preco, 0, "UN", "%", "D", -1);
    }
    // The day the file tests read: COO 1 a coupon (2 x 10,00 at 18 %, 5,50 not taxed and
    // cancelled, 2,00 off the subtotal, 20,00 in cash: 2,00 change); COO 2 a coupon of
    // 7,99 cancelled open; COO 3 a withdrawal of 30,00; COO 4 a management report of one
    // line; COO 5 the Z.
    void Dia()
    {
        Ativa();
        Driver().ProgramaAliquota(18, u'T', "");
        Ecf.AbreCupom();
        Vende("7891", "ARROZ", "04", 2, 10);
        Vende("7892", "FEIJAO", "02", 1, 5.5);
        Driver().CancelaItemVendido(2);
        Driver().SubtotalizaCupom(-2, "");
        Driver().EfetuaPagamento("01", 20, "", false, 0);
        Driver().FechaCupom("", 0);
        Ecf.AbreCupom();
        Vende("7893", "OLEO", "04", 1, 7.99);
        Driver().CancelaCupom(0);
        Driver().Sangria(30, "COFRE", "SANGRIA", "DINHEIRO", 0);
        Driver().AbreRelatorioGerencial(1);
        Driver().LinhaRelatorioGerencial("LINHA DO RELATORIO", 0);
        Driver().FechaRelatorio();
        Driver().ReducaoZ(QDateTime());
        ASSERT_EQ(Driver().NumCupom(), "000005");
    }
};

// The state file of a day with its Z, damaged in each of the ways a memory is lost: the
// activation refuses the printer with what is wrong, writes nothing and leaves nothing of
// the memory to be read; the file is left as it was.
TEST_F(MemoriaEmulador, MemoriaDanificadaRecusada)
{
    Dia();
    Ecf.Desativar();
    const QByteArray dia = TesteAmbiente::LeArquivo(Estado());
    auto troca = [&dia](const char* De, const char* Para) {
        return [&dia, De, Para] {
            QByteArray t = dia;
            const qsizetype n = t.count(De);
            ASSERT_EQ(n, 1) << De;
            TesteAmbiente::EscreveArquivo(Estado(), t.replace(De, Para));
        };
    };
    auto apaga = [&dia](const char* Chave) {
        return [&dia, Chave] {
            QByteArray t;
            for (const QByteArray& l : dia.split('\n'))
                if (!l.startsWith(Chave) && !l.isEmpty())
                    t += l + '\n';
            TesteAmbiente::EscreveArquivo(Estado(), t);
        };
    };
    const struct {
        const char* Caso;
        std::function<void()> Estraga;
        QString Motivo;
    } casos[] = {
        {"total geral que não é número", troca("GrandeTotal=33,49", "GrandeTotal=abc"),
         QString::fromUtf8("[Variaveis] GrandeTotal=\"abc\" não é um número.")},
        {"contador que não é número", troca("NumCupom=5\r", "NumCupom=5a\r"),
         QString::fromUtf8("[Variaveis] NumCupom=\"5a\" não é um número.")},
        {"COO atrás da Z", troca("NumCupom=5\r", "NumCupom=1\r"),
         QString::fromUtf8("[Variaveis] NumCupom=1 é menor que o da Redução Z 1 (5).")},
        {"total geral atrás da Z", troca("GrandeTotal=33,49", "GrandeTotal=0"),
         QString::fromUtf8("[Variaveis] GrandeTotal=0 é menor que o da Redução Z 1 (33,49).")},
        {"Z ausente", apaga("RZ0001="),
         QString::fromUtf8("a Redução Z 1 não está na memória fiscal ([Variaveis] ReducoesZ=1).")},
        {"contador de Z zerado", troca("ReducoesZ=1\r", "ReducoesZ=0\r"),
         QString::fromUtf8("[Variaveis] ReducoesZ=0 é menor que a última Redução Z da memória fiscal (1).")},
        {"Z ilegível", troca("RZ0001=2026-12-13|", "RZ0001=2026-13-13|"),
         QString::fromUtf8("[Memoria_Fiscal] RZ0001 não é uma Redução Z legível.")},
        {"dia que não é data", troca("DiaMovimento=13/12/2026", "DiaMovimento=ontem"),
         QString::fromUtf8("[Variaveis] DiaMovimento=\"ontem\" não é uma data.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        c.Estraga();
        const QByteArray estragado = TesteAmbiente::LeArquivo(Estado());
        EXPECT_EQ(Recusa(), danificada.arg(Estado(), c.Motivo));
        EXPECT_EQ(TesteAmbiente::LeArquivo(Estado()), estragado);
        EXPECT_EQ(Driver().NumCupom(), "000000");
        EXPECT_TRUE(Driver().MemoriaFiscal().isEmpty());
    }

    // A gap in the fiscal memory: the Z's that follow a missing one are refused too.
    TesteAmbiente::EscreveArquivo(Estado(), dia);
    Ativa();
    Ecf.Desativar();
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
    Ativa();
    Driver().LeituraX();
    Driver().ReducaoZ(QDateTime());
    Ecf.Desativar();
    const QByteArray doisDias = TesteAmbiente::LeArquivo(Estado());
    QByteArray semPrimeira;
    for (const QByteArray& l : doisDias.split('\n'))
        if (!l.startsWith("RZ0001=") && !l.isEmpty())
            semPrimeira += l + '\n';
    TesteAmbiente::EscreveArquivo(Estado(), semPrimeira);
    EXPECT_EQ(Recusa(), danificada.arg(Estado(), QString::fromUtf8("[Memoria_Fiscal] RZ0001 falta: a memória fiscal não "
                                                                   "tem todas as Reduções Z.")));
    // The detail memory holds the next day's start, X reading and Z (COO 7): a state file
    // put back to the first day is behind it.
    TesteAmbiente::EscreveArquivo(Estado(), dia);
    EXPECT_EQ(Recusa(), danificada.arg(Estado(), QString::fromUtf8("o estado foi gravado com a memória de fita detalhe "
                                                                   "(%1) no COO 5, e ela registra depois dele 3 "
                                                                   "operações, até o COO 7: o arquivo é de antes delas "
                                                                   "(uma cópia mais antiga).")
                                                    .arg(Arquivo("ZIVoECF001.MFD"))));
    TesteAmbiente::EscreveArquivo(Estado(), doisDias);
    Ativa();
    EXPECT_EQ(Driver().NumCRZ(), "0002");
}

// The state file one operation behind the detail memory (a stop between the two writes):
// taken over that operation at the activation, its document never made twice; two
// behind (an older copy) refused, a COO never given twice.
TEST_F(MemoriaEmulador, EstadoAtrasDaFitaDetalhe)
{
    Ativa();
    Driver().LeituraX();
    const QByteArray umDocumento = TesteAmbiente::LeArquivo(Estado());
    Driver().LeituraX();
    Driver().LeituraX();
    Ecf.Desativar();
    const QByteArray fita = TesteAmbiente::LeArquivo(Arquivo("ZIVoECF001.MFD"));
    const QByteArray tresDocumentos = TesteAmbiente::LeArquivo(Estado());
    TesteAmbiente::EscreveArquivo(Estado(), umDocumento);
    EXPECT_EQ(Recusa(), QString::fromUtf8("Memória do emulador danificada em %1: o estado foi gravado com a memória de "
                                          "fita detalhe (%2) no COO 1, e ela registra depois dele 2 operações, até o COO "
                                          "3: o arquivo é de antes delas (uma cópia mais antiga). A impressora não é "
                                          "usada até que o arquivo seja restaurado de uma cópia.")
                            .arg(Estado(), Arquivo("ZIVoECF001.MFD")));
    EXPECT_EQ(TesteAmbiente::LeArquivo(Estado()), umDocumento);
    EXPECT_EQ(TesteAmbiente::LeArquivo(Arquivo("ZIVoECF001.MFD")), fita);

    // One behind: the detail memory as a stop between its write of COO 5 and the state
    // file's leaves it.
    TesteAmbiente::EscreveArquivo(Estado(), tresDocumentos);
    Ativa();
    Driver().LeituraX();
    const QByteArray antesDoUltimo = TesteAmbiente::LeArquivo(Estado());
    Driver().LeituraX();
    Ecf.Desativar();
    TesteAmbiente::EscreveArquivo(Estado(), antesDoUltimo);
    Ativa();
    EXPECT_EQ(Driver().NumCupom(), "000005");
    EXPECT_EQ(TIniFile(Estado()).ReadString("Variaveis", "NumCupom"), "5");
    Driver().LeituraX();
    EXPECT_EQ(Driver().NumCupom(), "000006");
    QStringList leitura;
    Ecf.LeituraMFDSerial(5, 5, leitura, {docTodos});
    EXPECT_EQ(leitura.filter("COO:000005").size(), 1);
}

// A state file that is not there: a new memory only for a new printer (the component's
// first activation, no detail memory of an earlier one); the program's emulator, and one
// whose detail memory is there, refuse it and make no file.
TEST_F(MemoriaEmulador, EstadoAusenteRecusado)
{
    const QString ausente = QString::fromUtf8(
        "Memória do emulador não encontrada: %1 não existe. A impressora não é usada sem a sua memória (contadores, "
        "totalizador geral e Reduções Z) e não começa outra com o número de série desta: restaure o arquivo de uma "
        "cópia.")
                                .arg(Estado());
    Driver().SetPermiteNovaMemoria(false);
    EXPECT_EQ(Recusa(), ausente);
    EXPECT_FALSE(QFile::exists(Estado()));

    Driver().SetPermiteNovaMemoria(true);
    Dia();
    Ecf.Desativar();
    TesteAmbiente::Apaga(Estado());
    EXPECT_EQ(Recusa(), ausente);
    EXPECT_FALSE(QFile::exists(Estado()));
    EXPECT_EQ(Driver().NumSerie(), "");
}

// The memory is read and written only as the owner's plain file in the program folder: a
// link put in its place between two days (to a copy, or to nothing) and a name outside
// the folder are refused, and nothing is written where they lead.
TEST_F(MemoriaEmulador, LinkEForaDaPastaRecusados)
{
    Dia();
    Ecf.Desativar();
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const char* n : {"ZIVoECF001.INI", "ZIVoECF001.BUF", "ZIVoECF001.MFD"})
        EXPECT_FALSE(QFile::permissions(Arquivo(n)) & outros) << n;

    const QString fora = TesteAmbiente::PastaNova(QStringLiteral("memoria-fora"));
    const QByteArray dia = TesteAmbiente::LeArquivo(Estado());
    TesteAmbiente::EscreveArquivo(fora + "copia.INI", dia);
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
    const QString link = QString::fromUtf8("Memória do emulador recusada: %1 é um link simbólico. A memória da impressora "
                                           "é lida e gravada somente como arquivo comum na pasta do programa.");
    for (const QString& alvo : {fora + "copia.INI", fora + "nada.INI"}) {
        SCOPED_TRACE(alvo.toStdString());
        TesteAmbiente::Apaga(Estado());
        ASSERT_TRUE(QFile::link(alvo, Estado()));
        EXPECT_EQ(Recusa(), link.arg(Estado()));
        EXPECT_EQ(TesteAmbiente::LeArquivo(fora + "copia.INI"), dia);
        EXPECT_FALSE(QFile::exists(fora + "nada.INI"));
    }
    TesteAmbiente::Apaga(Estado());
    TesteAmbiente::EscreveArquivo(Estado(), dia);
    const QByteArray fita = TesteAmbiente::LeArquivo(Arquivo("ZIVoECF001.MFD"));
    TesteAmbiente::Apaga(Arquivo("ZIVoECF001.MFD"));
    ASSERT_TRUE(QFile::link(fora + "nada.MFD", Arquivo("ZIVoECF001.MFD")));
    EXPECT_EQ(Recusa(), link.arg(Arquivo("ZIVoECF001.MFD")));
    TesteAmbiente::Apaga(Arquivo("ZIVoECF001.MFD"));
    TesteAmbiente::EscreveArquivo(Arquivo("ZIVoECF001.MFD"), fita);

    Driver().SetNomeArqINI(fora + "ZIVoECF.INI");
    EXPECT_EQ(Recusa(), QString::fromUtf8("Memória do emulador recusada: %1 fica fora da pasta do programa (%2).")
                            .arg(fora + "ZIVoECF.INI", PastaPrograma()));
    EXPECT_FALSE(QFile::exists(fora + "ZIVoECF.INI"));
    Driver().SetNomeArqINI(QString());
    TesteAmbiente::Apaga(fora);

    // A first run's memory (written readable by all) is its owner's from the activation on.
    for (const char* n : {"ZIVoECF001.INI", "ZIVoECF001.BUF", "ZIVoECF001.MFD"})
        QFile::setPermissions(Arquivo(n), QFile::permissions(Arquivo(n)) | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    Ativa();
    Driver().LeituraX();
    for (const char* n : {"ZIVoECF001.INI", "ZIVoECF001.BUF", "ZIVoECF001.MFD"})
        EXPECT_FALSE(QFile::permissions(Arquivo(n)) & outros) << n;
}

// A printer that stops printing after a document was opened keeps that document: its COO
// is never given to another one, the lines it did not print wait, and nothing more is
// recorded until the printer takes them (then they come first, once).
TEST_F(MemoriaEmulador, DocumentoAbertoNaoVoltaOCOO)
{
    TPortaQuePara porta(QStringLiteral("TESTE:EMULADOR"));
    Ecf.SetPorta(porta.Nome());
    Ativa();
    // The header (the four lines of the cliché and the date and COO line) goes; the
    // coupon's title does not: the coupon is open all the same.
    porta.Para = porta.Envios + 5;
    Ecf.AbreCupom();
    EXPECT_EQ(Driver().NumCupom(), "000001");
    EXPECT_EQ(Driver().Estado(), estVenda);
    EXPECT_EQ(TIniFile(Estado()).ReadString("Variaveis", "NumCupom"), "1");
    EXPECT_FALSE(porta.Recebido().contains("COMPROVANTE  * NAO FISCAL *"));
    // The next command is refused while the printer does not take the title, and records
    // nothing.
    const QByteArray fita = TesteAmbiente::LeArquivo(Arquivo("ZIVoECF001.MFD"));
    EXPECT_EQ(MensagemDe([&] { Vende("7891", "ARROZ", "01", 1, 10); }).left(15), QStringLiteral("impressora desl"));
    EXPECT_TRUE(Driver().ItensCupom().isEmpty());
    EXPECT_EQ(TesteAmbiente::LeArquivo(Arquivo("ZIVoECF001.MFD")), fita);

    // Back on line: the title first, then the item; after a stop the title waits for the
    // activation, and the coupon goes on with COO 1.
    porta.Para = -1;
    Vende("7891", "ARROZ", "01", 1, 10);
    const QByteArray recebido = porta.Recebido();
    EXPECT_LT(recebido.indexOf("COMPROVANTE  * NAO FISCAL *"), recebido.indexOf("ARROZ"));
    porta.Para = porta.Envios;
    Vende("7892", "FEIJAO", "01", 1, 5);
    Ecf.Desativar();
    porta.Para = -1;
    const qsizetype antes = porta.Recebido().size();
    Ativa();
    EXPECT_EQ(porta.Recebido().mid(antes).count("FEIJAO"), 1);
    Driver().CancelaCupom(0);
    Driver().LeituraX();
    EXPECT_EQ(Driver().NumCupom(), "000002");
    for (const char* t : {"COO:000001", "COO:000002", "COMPROVANTE  * NAO FISCAL *", "ARROZ", "FEIJAO"})
        EXPECT_EQ(porta.Recebido().count(t), 1) << t;
}

// The printer's reset (ESC "@") goes to a printer, never into the text of a file port.
TEST_F(MemoriaEmulador, ReinicioDaImpressoraForaDoArquivo)
{
    Ativa();
    Driver().LeituraX();
    Ecf.Desativar();
    Ativa();
    Driver().LeituraX();
    EXPECT_FALSE(TesteAmbiente::LeArquivo(Saida).contains("\x1B@"));
    EXPECT_FALSE(TesteAmbiente::LeArquivo(Saida).contains("\n@"));
    Ecf.Desativar();
    TPortaInternaTeste porta(QStringLiteral("TESTE:EMULADOR"));
    Ecf.SetPorta(porta.Nome());
    Ativa();
    EXPECT_TRUE(porta.Recebido().startsWith("\x1B@\x0F"));
}

// The detail memory's text is the paper's: the mirror of a COO range and the reading by
// days give every line printed, without the printer's commands.
TEST_F(MemoriaEmulador, EspelhoEhOPapel)
{
    Dia();
    QByteArray papel = TesteAmbiente::LeArquivo(Saida);
    papel.replace(QByteArray(1, '\x0F'), "").replace(QByteArray(1, '\x0E'), "").replace(QByteArray(1, '\x14'), "");
    Ecf.EspelhoMFD_DLL(1, 5, "espelho.txt", {docTodos});
    EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + "espelho.txt"), papel);
    QStringList linhas;
    Ecf.LeituraMFDSerial(QDateTime(QDate(2026, 12, 13), QTime()), QDateTime(QDate(2026, 12, 13), QTime()), linhas,
                         {docTodos});
    EXPECT_EQ((linhas.join("\r\n") + "\r\n").toLatin1(), papel);
    // Only the management report, by kind.
    Ecf.LeituraMFDSerial(1, 5, linhas, {docRG});
    EXPECT_TRUE(linhas.join('\n').contains("LINHA DO RELATORIO"));
    EXPECT_FALSE(linhas.join('\n').contains("ARROZ"));
    TesteAmbiente::Apaga(PastaPrograma() + "espelho.txt");
}

// The Ato COTEPE/ICMS 17/04 files of the day, each field at its width: the fiscal memory's
// (by CRZ) and the detail memory's (by COO), signed by the component.
TEST_F(MemoriaEmulador, ArquivosCotepe1704)
{
    Dia();
    // When each document was made, as its header printed it (the test clock moves with
    // the printer's pauses).
    QMap<int, QString> quando;
    static const QRegularExpression cabecalho(
        QStringLiteral("(\\d\\d)/(\\d\\d)/(\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d) +COO:(\\d{6})"));
    for (auto m = cabecalho.globalMatch(QString::fromLatin1(TesteAmbiente::LeArquivo(Saida))); m.hasNext();) {
        const QRegularExpressionMatch c = m.next();
        quando.insert(c.captured(7).toInt(), c.captured(3) + c.captured(2) + c.captured(1) + c.captured(4) +
                                                c.captured(5) + c.captured(6));
    }
    ASSERT_EQ(quando.size(), 5);
    const QString serie = QStringLiteral("ZIVO01NF131226100000");
    const QString modelo = QStringLiteral("NaoFiscal").leftJustified(20);
    const QString prefixo = serie + u' ' + modelo + QStringLiteral("01");
    const QStringList identificacao{
        // E01: serial, letter, kind, maker, model, version, basic software, ECF number,
        // CNPJ, "ALT", CRZ 1 to 1, 13/12/2026 to 13/12/2026, library and layout versions.
        QStringLiteral("E01") + serie + u' ' + QStringLiteral("ECF-IF ") + QStringLiteral("ZIVO").leftJustified(20) +
            modelo + QStringLiteral("0.9.0a    ") + QStringLiteral("20040719080700") + QStringLiteral("001") +
            QStringLiteral("01234567000122") + QStringLiteral("ALT") + QStringLiteral("000001000001") +
            QStringLiteral("2026121320261213") + QStringLiteral("01.00.00") + QStringLiteral("PC5207 01.00.00"),
        // E02: the shop (the header's name and address), registration unknown, CRO 1,
        // grand total 33,49, user 01.
        QStringLiteral("E02") + serie + u' ' + modelo + QStringLiteral("01234567000122") +
            QStringLiteral("01234567890   ") + QStringLiteral("Nome da Empresa").leftJustified(40) +
            QStringLiteral("Nome da Rua , 1234  -  Bairro Cidade  -  UF  -  99999-999").leftJustified(120) +
            QStringLiteral("18991230000000") + QStringLiteral("000001") + QStringLiteral("000000000000003349") +
            QStringLiteral("01"),
    };
    const QStringList reducao{
        // E12: CRZ 1, COO 5, CRO 1, day, made when COO 5 was, gross sale 33,49.
        QStringLiteral("E12") + prefixo + QStringLiteral("000001000005000001") + QStringLiteral("20261213") +
            quando.value(5) + QStringLiteral("00000000003349N"),
        // E13: 18 % 18,00 (the rate's index in the printer's table, after FF, NN and II,
        // as its Z data and the program's R03 name it); no surcharge; 13,49 cancelled (7,99 + 5,50); 2,00 off; nothing
        // exempt, substituted or not taxed; 30,00 of non-fiscal operations.
        QStringLiteral("E13") + prefixo + QStringLiteral("000001") + QStringLiteral("04T1800") + QStringLiteral("0000000001800"),
        QStringLiteral("E13") + prefixo + QStringLiteral("000001") + QStringLiteral("AT     ") + QStringLiteral("0000000000000"),
        QStringLiteral("E13") + prefixo + QStringLiteral("000001") + QStringLiteral("Can-T  ") + QStringLiteral("0000000001349"),
        QStringLiteral("E13") + prefixo + QStringLiteral("000001") + QStringLiteral("DT     ") + QStringLiteral("0000000000200"),
        QStringLiteral("E13") + prefixo + QStringLiteral("000001") + QStringLiteral("F1     ") + QStringLiteral("0000000000000"),
        QStringLiteral("E13") + prefixo + QStringLiteral("000001") + QStringLiteral("I1     ") + QStringLiteral("0000000000000"),
        QStringLiteral("E13") + prefixo + QStringLiteral("000001") + QStringLiteral("N1     ") + QStringLiteral("0000000000000"),
        QStringLiteral("E13") + prefixo + QStringLiteral("000001") + QStringLiteral("OPNF   ") + QStringLiteral("0000000003000"),
    };
    const QString semConsumidor = QString(40, u' ') + QString(14, u'0');
    const QString zeros33(33, u'0');
    const QStringList documentos{
        // E14: CCF, COO, day, subtotal, discount V, surcharge V, net, cancelled, 13 zeros,
        // order D, no consumer.
        QStringLiteral("E14") + prefixo + QStringLiteral("000001000001") + QStringLiteral("20261213") +
            QStringLiteral("00000000002000") + QStringLiteral("0000000000200V") + QStringLiteral("0000000000000V") +
            QStringLiteral("00000000001800") + QStringLiteral("N0000000000000D") + semConsumidor,
        QStringLiteral("E14") + prefixo + QStringLiteral("000002000002") + QStringLiteral("20261213") +
            QStringLiteral("00000000000799") + QStringLiteral("0000000000000V") + QStringLiteral("0000000000000V") +
            QStringLiteral("00000000000799") + QStringLiteral("S0000000000000D") + semConsumidor,
        // E15: COO, CCF, item, code, description, quantity and unit price with 2 decimals,
        // unit, discount, surcharge, total, totaliser (named as in E13), cancelled, 33 zeros,
        // truncated (the component's setting).
        QStringLiteral("E15") + prefixo + QStringLiteral("000001000001001") + QStringLiteral("7891").leftJustified(14) +
            QStringLiteral("ARROZ").leftJustified(100) + QStringLiteral("0000200UN 00001000") +
            QStringLiteral("0000000000000000") + QStringLiteral("00000000002000") + QStringLiteral("04T1800N") + zeros33 +
            QStringLiteral("T22"),
        QStringLiteral("E15") + prefixo + QStringLiteral("000001000001002") + QStringLiteral("7892").leftJustified(14) +
            QStringLiteral("FEIJAO").leftJustified(100) + QStringLiteral("0000100UN 00000550") +
            QStringLiteral("0000000000000000") + QStringLiteral("00000000000550") + QStringLiteral("N1     S") + zeros33 +
            QStringLiteral("T22"),
        QStringLiteral("E15") + prefixo + QStringLiteral("000002000002001") + QStringLiteral("7893").leftJustified(14) +
            QStringLiteral("OLEO").leftJustified(100) + QStringLiteral("0000100UN 00000799") +
            QStringLiteral("0000000000000000") + QStringLiteral("00000000000799") + QStringLiteral("04T1800N") + zeros33 +
            QStringLiteral("T22"),
        // E16: COO, GNF, GRG, CDC, CRZ, kind, when.
        QStringLiteral("E16") + prefixo + QStringLiteral("000003") + QStringLiteral("000000") + QStringLiteral("000000") +
            QStringLiteral("0000") + QStringLiteral("000000") + QStringLiteral("CN") + quando.value(3),
        QStringLiteral("E16") + prefixo + QStringLiteral("000004") + QStringLiteral("000001") + QStringLiteral("000001") +
            QStringLiteral("0000") + QStringLiteral("000000") + QStringLiteral("RG") + quando.value(4),
        QStringLiteral("E16") + prefixo + QStringLiteral("000005") + QStringLiteral("000001") + QStringLiteral("000000") +
            QStringLiteral("0000") + QStringLiteral("000001") + QStringLiteral("RZ") + quando.value(5),
        // E21: COO, CCF, GNF, method, amount, not reversed.
        QStringLiteral("E21") + prefixo + QStringLiteral("000001000001000000") + QStringLiteral("DINHEIRO       ") +
            QStringLiteral("0000000002000N0000000000000"),
    };
    auto arquivo = [](const QStringList& Linhas) { return Linhas.join("\r\n") + "\r\n"; };
    auto lido = [](const char* Nome) { return QString::fromLatin1(TesteAmbiente::LeArquivo(PastaPrograma() + Nome)); };

    QStringList assinados;
    Ecf.OnPAFCalcEAD = [&assinados](const QString& A) { assinados << A; };
    Ecf.PafMF_LMFC_Cotepe1704(1, 1, PastaPrograma() + "mf.txt");
    EXPECT_EQ(lido("mf.txt"), arquivo(identificacao + reducao));
    Ecf.PafMF_MFD_Cotepe1704(1, 5, PastaPrograma() + "mfd.txt");
    EXPECT_EQ(lido("mfd.txt"), arquivo(identificacao + reducao + documentos));
    EXPECT_EQ(assinados, (QStringList{PastaPrograma() + "mf.txt", PastaPrograma() + "mfd.txt"}));
    const QMap<QString, int> larguras{{"E01", 166}, {"E02", 272}, {"E12", 101}, {"E13", 72},
                                      {"E14", 191}, {"E15", 267}, {"E16", 90},  {"E21", 106}};
    for (const QString& l : identificacao + reducao + documentos)
        EXPECT_EQ(l.size(), larguras.value(l.left(3))) << l.toStdString();

    // By days the same; a period with nothing in it holds the printer's records only; a
    // purpose the emulator has no file of is refused.
    Ecf.ArquivoMFD_DLL(QDateTime(QDate(2026, 12, 13), QTime()), QDateTime(QDate(2026, 12, 13), QTime()), "mfd2.txt",
                       {docTodos}, finMFD);
    EXPECT_EQ(lido("mfd2.txt"), arquivo(identificacao + reducao + documentos));
    Ecf.ArquivoMFD_DLL(QDateTime(QDate(2026, 12, 1), QTime()), QDateTime(QDate(2026, 12, 2), QTime()), "vazio.txt",
                       {docTodos}, finMF);
    QStringList vazio = identificacao;
    vazio[0].replace(QStringLiteral("ALT0000010000012026121320261213"), QStringLiteral("ALT0000000000002026120120261202"));
    EXPECT_EQ(lido("vazio.txt"), arquivo(vazio));
    EXPECT_EQ(MensagemDe([&] { Ecf.ArquivoMFD_DLL(1, 5, "x.txt", {docTodos}, finSPED, tpcCOO); }),
              QString::fromUtf8("Arquivo de finalidade finSPED não é gerado pela Impressora: NaoFiscal"));
    for (const char* f : {"mf.txt", "mfd.txt", "mfd2.txt", "vazio.txt"})
        TesteAmbiente::Apaga(PastaPrograma() + f);
}

// The state file and the detail memory held against each other: each file of a day with
// its Z damaged in a way the state file alone does not show is refused at the next day's
// activation, before anything is printed (no X reading, no line on paper, nothing added
// to either file). The detail memory's own damage, on files an earlier version wrote (no
// chain of digests: see ZIVoECFNaoFiscalFitaTest for the chained ones), named with the
// copy that gives the printer back.
TEST_F(MemoriaEmulador, EstadoEFitaDetalheConferidosAntesDeImprimir)
{
    Dia();
    Ecf.Desativar();
    const QByteArray estado = TesteAmbiente::LeArquivo(Estado());
    const QString arquivoFita = Arquivo("ZIVoECF001.MFD");
    const QByteArray fita = TesteAmbiente::LeArquivo(arquivoFita);
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
    auto chaves = [&estado](const std::function<void(TIniFile&)>& Muda) {
        return [&estado, Muda] {
            TIniFile ini = TIniFile::DoTexto(QString::fromLatin1(estado));
            Muda(ini);
            TesteAmbiente::EscreveArquivo(Estado(), ini.Texto().toLatin1());
        };
    };
    // The earlier version's detail memory without the lines of its first document (COO 1),
    // cut at half, or deleted.
    const QByteArray fitaAntiga = FitaSemResumos(fita);
    auto antiga = [&estado, &arquivoFita](const QByteArray& Fita) {
        return [&estado, &arquivoFita, Fita] {
            TesteAmbiente::EscreveArquivo(Estado(), EstadoSemLugarNaFita(estado));
            if (Fita.isNull())
                TesteAmbiente::Apaga(arquivoFita);
            else
                TesteAmbiente::EscreveArquivo(arquivoFita, Fita);
        };
    };
    QByteArray semPrimeiro;
    for (const QByteArray& l : fitaAntiga.split('\n'))
        if (!QRegularExpression("^[A-Z]\\|1\\|").match(QString::fromLatin1(l)).hasMatch() && !l.isEmpty())
            semPrimeiro += l + '\n';
    const QString daFita = QString::fromUtf8("Memória do emulador danificada em %1: %2 A impressora não é usada até que o "
                                             "arquivo seja restaurado de uma cópia que chegue ao COO 5 (o do estado %3).");
    const struct {
        const char* Caso;
        std::function<void()> Estraga;
        QString Motivo;
        bool DaFita = false;  // the refusal names the detail memory
    } casos[] = {
        {"Z apagada com o seu contador",
         chaves([](TIniFile& I) {
             I.WriteString("Variaveis", "ReducoesZ", "0");
             I.WriteString("Variaveis", "CRZInicialMemoria", "1");
             I.EraseSection("Memoria_Fiscal");
         }),
         QString::fromUtf8("a Redução Z 1 (COO 5) da memória de fita detalhe não está na memória fiscal ([Variaveis] "
                           "ReducoesZ=0).")},
        {"início da memória fiscal apagado", chaves([](TIniFile& I) { I.DeleteKey("Variaveis", "CRZInicialMemoria"); }),
         QString::fromUtf8("[Variaveis] CRZInicialMemoria falta: o arquivo não está inteiro.")},
        {"arquivo cortado a um quarto", [&estado] { TesteAmbiente::EscreveArquivo(Estado(), estado.left(estado.size() / 4)); },
         QString::fromUtf8("[Variaveis] Descontos falta: o arquivo não está inteiro.")},
        {"Z da memória fiscal alterada",
         chaves([](TIniFile& I) {
             I.WriteString("Memoria_Fiscal", "RZ0001", I.ReadString("Memoria_Fiscal", "RZ0001").replace("|33.49|", "|13.49|"));
         }),
         QString::fromUtf8("a Redução Z 1 da memória fiscal não é a que a memória de fita detalhe registrou.")},
        {"grande total negativo", chaves([](TIniFile& I) { I.WriteString("Variaveis", "GrandeTotal", "-100"); }),
         QString::fromUtf8("[Variaveis] GrandeTotal=-100 é negativo.")},
        {"fita detalhe apagada", antiga(QByteArray()),
         QString::fromUtf8("a memória de fita detalhe (%1) não tem documento algum, e a impressora emitiu os COO 1 a 5.")
             .arg(arquivoFita),
         true},
        {"fita detalhe cortada ao meio", antiga(fitaAntiga.left(fitaAntiga.size() / 2)),
         QString::fromUtf8("a memória de fita detalhe (%1) termina no COO 2, e [Variaveis] NumCupom=5: documentos da "
                           "impressora foram perdidos.")
             .arg(arquivoFita),
         true},
        {"início da fita detalhe apagado", antiga(semPrimeiro),
         QString::fromUtf8("a memória de fita detalhe (%1) começa no COO 2, e [Variaveis] COOInicialMFD=1.").arg(arquivoFita),
         true},
    };
    const QByteArray papel = TesteAmbiente::LeArquivo(Saida);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        TesteAmbiente::EscreveArquivo(Estado(), estado);
        TesteAmbiente::EscreveArquivo(arquivoFita, fita);
        c.Estraga();
        const QByteArray estadoEstragado = TesteAmbiente::LeArquivo(Estado());
        const QByteArray fitaEstragada = TesteAmbiente::LeArquivo(arquivoFita);
        EXPECT_EQ(Recusa(), c.DaFita ? daFita.arg(arquivoFita, c.Motivo, Estado()) : danificada.arg(Estado(), c.Motivo));
        EXPECT_EQ(TesteAmbiente::LeArquivo(Saida), papel);
        EXPECT_EQ(TesteAmbiente::LeArquivo(Estado()), estadoEstragado);
        EXPECT_EQ(TesteAmbiente::LeArquivo(arquivoFita), fitaEstragada);
        EXPECT_EQ(Driver().NumCupom(), "000000");
    }

    // Whole, the two files give the day's X reading.
    TesteAmbiente::EscreveArquivo(Estado(), estado);
    TesteAmbiente::EscreveArquivo(arquivoFita, fita);
    Ativa();
    EXPECT_EQ(Ecf.Estado(), estRequerX);
    Driver().LeituraX();
    EXPECT_EQ(Driver().NumCupom(), "000006");
}

// A new printer's file (set up by hand, as the first run writes it) stopped at its first
// activation after the detail memory kept its state and before the file was written whole:
// still a new printer's, its first document COO 1.
TEST_F(MemoriaEmulador, PrimeiraAtivacaoInterrompida)
{
    const QByteArray novo = "[Variaveis]\r\nAviso_Legal=SIM\r\nNumSerie=ZIVO01NF000000000001\r\nEstado=2\r\n";
    TesteAmbiente::EscreveArquivo(Estado(), novo);
    Ativa();
    Ecf.Desativar();
    EXPECT_TRUE(TesteAmbiente::LeArquivo(Arquivo("ZIVoECF001.MFD")).startsWith("E|0|"));
    TesteAmbiente::EscreveArquivo(Estado(), novo);
    Ativa();
    Driver().LeituraX();
    EXPECT_EQ(Driver().NumCupom(), "000001");
}

// A state file lost, or put back from the day before, rebuilt from the detail memory: the
// same file, value for value, as the printer kept it, for a day of every kind of
// document with one coupon still open; the printer then goes on with that coupon. A
// detail memory that cannot give it back (of another printer, without a state to start
// from, with a Z its documents do not make) rebuilds nothing.
TEST_F(MemoriaEmulador, EstadoReconstruidoDaFitaDetalhe)
{
    Dia();
    Ecf.Desativar();
    const QByteArray primeiroDia = TesteAmbiente::LeArquivo(Estado());
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
    Ativa();
    Driver().LeituraX();
    QByteArray cheque = "CHEQUE";
    Driver().ProgramaFormaPagamento(cheque, true, "");
    // A coupon paid in cheque and cash with change, a top-up, a coupon closed and then
    // cancelled, a management report, and a coupon with a percentage discount on an item
    // left open.
    Ecf.AbreCupom();
    Vende("7891", "ARROZ", "04", 3, 10);
    Vende("7894", "ACUCAR", "01", 1.5, 3.33);
    Driver().SubtotalizaCupom(1.5, "");
    Driver().EfetuaPagamento("02", 20, "", false, 0);
    Driver().EfetuaPagamento("01", 20, "", false, 0);
    Driver().FechaCupom("", 0);
    Driver().Suprimento(50, "TROCO", "SUPRIMENTO", "DINHEIRO", 0);
    Ecf.AbreCupom();
    Vende("7892", "FEIJAO", "04", 2, 5.5);
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("01", 11, "", false, 0);
    Driver().FechaCupom("", 0);
    Driver().CancelaCupom(0);
    Driver().AbreRelatorioGerencial(1);
    Driver().LinhaRelatorioGerencial("SEGUNDO DIA", 0);
    Driver().FechaRelatorio();
    Ecf.AbreCupom();
    Driver().VendeItem("7893", "OLEO", "04", 2, 7.99, 10, "UN", "%", "D", -1);
    Vende("7895", "SAL", "02", 1, 2.49);
    Driver().CancelaItemVendido(2);
    const QString coo = Driver().NumCupom();
    Ecf.Desativar();
    const QByteArray original = TesteAmbiente::LeArquivo(Estado());
    const QString arquivoFita = Arquivo("ZIVoECF001.MFD");
    const QByteArray fita = TesteAmbiente::LeArquivo(arquivoFita);
    const QString serie = TIniFile(Estado()).ReadString("Variaveis", "NumSerie");

    // Every value of the printer's own file in the rebuilt one.
    auto confere = [](const QByteArray& Original) {
        const TIniFile feito(Estado());
        const TIniFile antes = TIniFile::DoTexto(QString::fromLatin1(Original));
        for (const QString& secao : antes.ReadSections())
            for (const QString& chave : antes.ReadSection(secao))
                EXPECT_EQ(feito.ReadString(secao, chave, "<nenhum>"), antes.ReadString(secao, chave))
                    << secao.toStdString() << " " << chave.toStdString();
    };
    const struct {
        const char* Caso;
        std::optional<QByteArray> Arquivo;  // the state file found (none: lost)
    } casos[] = {{"arquivo perdido", std::nullopt}, {"cópia do dia anterior", primeiroDia}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        TesteAmbiente::Apaga(Estado());
        if (c.Arquivo)
            TesteAmbiente::EscreveArquivo(Estado(), *c.Arquivo);
        Driver().SetPermiteNovaMemoria(false);
        EXPECT_NE(Recusa(), "<nada>");
        const TZIVoECFNaoFiscal::TReconstrucao r = Driver().ReconstroiMemoria(serie);
        EXPECT_EQ(r.COO, coo.toInt());
        EXPECT_EQ(r.CRZ, 1);
        // The file found kept beside it, by the time of the rebuild.
        EXPECT_EQ(r.ArquivoAnterior.isEmpty(), !c.Arquivo);
        if (c.Arquivo) {
            EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(Estado()) + "\\.\\d{14}$")
                            .match(r.ArquivoAnterior)
                            .hasMatch())
                << r.ArquivoAnterior.toStdString();
            EXPECT_EQ(TesteAmbiente::LeArquivo(r.ArquivoAnterior), *c.Arquivo);
            TesteAmbiente::Apaga(r.ArquivoAnterior);
        }
        confere(original);
        EXPECT_EQ(TesteAmbiente::LeArquivo(arquivoFita), fita);
    }

    // The printer goes on with the open coupon, and the day closes with its Z.
    Ativa();
    EXPECT_EQ(Ecf.Estado(), estVenda);
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("01", 20, "", false, 0);
    Driver().FechaCupom("", 0);
    Driver().ReducaoZ(QDateTime());
    EXPECT_EQ(Driver().NumCRZ(), "0002");
    const TZIVoECFNaoFiscalReducaoZ z = Driver().MemoriaFiscal().last();
    EXPECT_EQ(z.COOInicial, 6);
    Ecf.Desativar();
    // Lost after the Z, made again with it from the day's documents.
    const QByteArray depoisDaZ = TesteAmbiente::LeArquivo(Estado());
    TesteAmbiente::Apaga(Estado());
    EXPECT_EQ(Driver().ReconstroiMemoria(serie).CRZ, 2);
    confere(depoisDaZ);

    // What does not give the state back (a detail memory an earlier version wrote, whose
    // records carry no digest to break).
    const QByteArray doisDias = FitaSemResumos(TesteAmbiente::LeArquivo(arquivoFita));
    auto semEstados = [&doisDias, &arquivoFita] {
        QByteArray t;
        for (const QByteArray& l : doisDias.split('\n'))
            if (!l.startsWith("E|") && !l.isEmpty())
                t += l + '\n';
        TesteAmbiente::EscreveArquivo(arquivoFita, t);
    };
    // The second Z made with another gross sale: its documents do not make it.
    auto outraReducao = [&doisDias, &arquivoFita, &z] {
        QByteArray t;
        for (QByteArray l : doisDias.split('\n')) {
            QByteArrayList campos = l.trimmed().split('|');
            if (campos.value(0) == "Z" && campos.value(1).toInt() == z.COO) {
                TZIVoECFNaoFiscalReducaoZ outra = z;
                outra.VendaBruta += 1;
                campos[2] = outra.Texto().toUtf8().toPercentEncoding();
                l = campos.join('|') + '\r';
            }
            if (!l.isEmpty())
                t += l + '\n';
        }
        TesteAmbiente::EscreveArquivo(arquivoFita, t);
    };
    const QString naoPode = QString::fromUtf8("A memória do emulador não pode ser reconstruída de %1: %2").arg(arquivoFita);
    const struct {
        const char* Caso;
        std::function<void()> Prepara;
        QString Serie;
        QString Motivo;
    } recusas[] = {
        {"outra impressora", [] {}, "BE0987654321",
         QString::fromUtf8("ela é da impressora de série %1, e a deste caixa é a BE0987654321.").arg(serie.trimmed())},
        {"sem estado guardado", semEstados, serie, QString::fromUtf8("ela não guarda um estado da impressora de onde partir.")},
        {"Z que os documentos não fazem", outraReducao, serie,
         QString::fromUtf8("a Redução Z 2 refeita dos documentos do dia não é a que a impressora gravou (COO %1).")
             .arg(z.COO)},
    };
    const QByteArray estado = TesteAmbiente::LeArquivo(Estado());
    for (const auto& c : recusas) {
        SCOPED_TRACE(c.Caso);
        TesteAmbiente::EscreveArquivo(arquivoFita, doisDias);
        c.Prepara();
        EXPECT_EQ(MensagemDe([&] { Driver().ReconstroiMemoria(c.Serie); }), naoPode.arg(c.Motivo));
        EXPECT_EQ(TesteAmbiente::LeArquivo(Estado()), estado);
        EXPECT_EQ(QDir(PastaPrograma()).entryList({"ZIVoECF001.INI.*"}), QStringList());
        EXPECT_EQ(Driver().NumCupom(), "000000");
    }
}

}  // namespace
