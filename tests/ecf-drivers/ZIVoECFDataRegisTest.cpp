// The DataRegis driver on a pseudo-terminal: frames, reply blocks, the status after an
// acknowledgement, status codes, and the state file that keeps the open coupon.

#include "ComandosFalsos.h"
#include "DataRegisTeste.h"
#include "ErroTeste.h"
#include "IniFile.h"

namespace {

// A frame is FE, a sequence number, the command letter, a length, the parameters and a one-byte
// sum from the letter on. For PS that is 50 + 01 + 53 = A4. The sequence lies outside the sum, so
// the loop can overwrite it without spoiling the check byte.
TEST_F(ImpressoraDataRegis, Quadros)
{
    const std::pair<QByteArray, QByteArray> casos[] = {
        {"d", Bytes({0xFE, 0x01, 0x64, 0x00, 0x64})},
        {"PS", Bytes({0xFE, 0x02, 0x50, 0x01, 0x53, 0xA4})},
    };
    for (const auto& [cmd, quadro] : casos) {
        QByteArray q = Driver().Quadro(cmd);
        q[1] = quadro.at(1);  // the sequence grows; the rest is the oracle
        EXPECT_EQ(q, quadro) << cmd.toStdString();
    }
    // Frames are built and discarded until number 249 has been used. The next must be 250 (FA) and
    // the one after it 1, so the counter wraps without passing through 0.
    while (Driver().Quadro("d").at(1) != char(249)) {
    }
    EXPECT_EQ(Driver().Quadro("R"), Bytes({0xFE, 0xFA, 0x52, 0x00, 0x52}));
    EXPECT_EQ(quint8(Driver().Quadro("d").at(1)), 1);

    auto cab = [](char Letra) { return Bytes({0xFE, 0x01, 0x00}) + Letra; };
    // The byte before the CR or 1A CR is the check and is cut off, not verified, as the same 07
    // follows different data. A CR alone joins a block to the next, an acknowledgement in front is
    // skipped, and a lone acknowledgement gives empty data.
    const std::pair<QByteArray, QByteArray> respostas[] = {
        {"\x08" + cab('d') + "ABC\x07\x1A\r", "ABC"},
        {"\x08" + cab('d') + "AB\x07\r" + cab('d') + "CD\x07\x1A\r", "ABCD"},
        {"\x06\r\x08" + cab('R') + "LSSNSK\x07\x1A\r", "LSSNSK"},
        {cab('d') + "XY\x07", "X"},  // no CR: the last byte stands for it, 'Y' is the check
        {QByteArray("\x06\r"), ""}};
    for (const auto& [bytes, dados] : respostas)
        EXPECT_EQ(TZIVoECFDataRegis::DadosResposta(bytes), dados) << bytes.toHex(' ').toStdString();
}

TEST_F(ImpressoraDataRegis, AtivacaoPelaIdentificacao)
{
    Ativa();
    EXPECT_EQ(Driver().NumVersao(), "01005");
    EXPECT_EQ(Driver().NumECF(), "001");
    EXPECT_EQ(Driver().NumSerie(), "DR12345");
    // The CNPJ keeps its padding: 14 digits and six blanks.
    EXPECT_EQ(Driver().CNPJ(), "12345678000199      ");
    EXPECT_EQ(Driver().GetOperador(), 42);
    EXPECT_EQ(Driver().ArqINI(), PastaPrograma() + "ZIVoECFDataRegis001.ini");
    EXPECT_EQ(Ecf.Estado(), estLivre);
}

TEST_F(ImpressoraDataRegis, AcknowledgementPedeOStatus)
{
    Ativa();
    Impressora.LimpaRecebido();
    Driver().AbreGaveta();
    const QList<QByteArray> quadros = Impressora.Quadros();
    // The printer only acknowledges the drawer command N, so the driver must follow it with the
    // status request R to learn the outcome.
    ASSERT_EQ(quadros.size(), 2);
    EXPECT_EQ(quadros.at(0).at(2), 'N');
    EXPECT_EQ(quadros.at(1).at(2), 'R');
    EXPECT_EQ(quint8(quadros.at(1).at(1)), quint8(quadros.at(0).at(1)) + 2);  // one number dropped
    EXPECT_EQ(Driver().ACK(), 0x06);

    bool semPapel = false;
    Ecf.SetOnErrorSemPapel([&](QObject*) { semPapel = true; });
    struct Caso {
        QByteArray Status;
        QString Erro;
    };
    const QString prefixo = QStringLiteral("Erro retornado pela Impressora: DataRegis\r\n\r\n");
    // The sixth status character is the error code, so LSS is too short to hold one and @ has no
    // text of its own. Code P raises nothing because the paper handler is set.
    const Caso casos[] = {{"LSSNSR", prefixo + QString::fromUtf8("Redução Z Obrigatória")},
                          {"LSS", prefixo + QString::fromUtf8("Não foi possivel detectar o Erro")},
                          {"LSSNS@", prefixo + QStringLiteral("Erro Código (@)")},
                          {"LSSNSH", prefixo + QString::fromUtf8("Quantidade ou´Número de Relatórios Gerenciais Inválido")},
                          {"LSSNSP", QStringLiteral("<nada>")}};
    for (const Caso& c : casos) {
        Impressora.StatusUmaVez({c.Status});
        EXPECT_EQ(MensagemDe([&] { Driver().AbreGaveta(); }), c.Erro) << c.Status.toStdString();
    }
    EXPECT_TRUE(semPapel);

    // A data reply must echo the command letter.
    Impressora.RespostaBruta("d", "\x08" + Bytes({0xFE, 0x01, 0x00}) + "X0102\x07\x1A\r");
    EXPECT_EQ(MensagemDe([&] { Driver().NumCupom(); }), prefixo + QString::fromUtf8("Resposta do ECF inválida"));
}

TEST_F(ImpressoraDataRegis, RespostaEmBlocosPedidosPorEOT)
{
    Ativa();
    // The three blocks hold date and time, coupon number and grand total. The total is in cents,
    // so 123456 reads as 1234.56.
    Impressora.RespostaBlocos("d", {"02/03/24 10:15", "000123", "0000000000123456"});
    Impressora.LimpaRecebido();
    EXPECT_EQ(Driver().NumCupom(), "000123");
    EXPECT_GE(Impressora.EOTs(), 2);  // one asks for each further block
    EXPECT_EQ(Driver().DataHora(), QDateTime(QDate(2024, 3, 2), QTime(10, 15)));
    EXPECT_DOUBLE_EQ(Driver().GrandeTotal(), 1234.56);
}

TEST_F(ImpressoraDataRegis, ArquivoDeEstado)
{
    // A file of another printer is ignored; with the printer free its items are erased.
    {
        TIniFile ini(ArquivoEstado());
        ini.WriteString("ECF", "NumECF", "001");
        ini.WriteString("ECF", "NumSerie", "OUTRA");
        ini.WriteString("Variaveis", "TotalPago", "3,5");
        ini.WriteString("Itens", "000", "ITEM");
    }
    Ativa();
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 0);
    Ecf.Desativar();
    // With the serial number now equal to the printer's, the same file is accepted and its 3,5 is
    // read with a decimal comma.
    TIniFile(ArquivoEstado()).WriteString("ECF", "NumSerie", "DR12345");
    TIniFile(ArquivoEstado()).WriteString("Variaveis", "TotalAcumulado", "7.5");
    Impressora.Resposta("C", "S00000000000750");
    Ativa();
    EXPECT_DOUBLE_EQ(Driver().TotalPago(), 3.5);
    EXPECT_FALSE(TIniFile(ArquivoEstado()).SectionExists("Itens"));
    EXPECT_EQ(TIniFile(ArquivoEstado()).ReadString("Variaveis", "TotalAcumulado"), "0");
    Ecf.Desativar();

    // In a sale the items come back in order, and cancelling the second sends its record.
    {
        TIniFile ini(ArquivoEstado());
        ini.WriteString("Variaveis", "TotalPago", "0");
        ini.WriteString("Itens", "000", "PRIMEIRO");
        ini.WriteString("Itens", "001", "SEGUNDO");
    }
    // V in place of L as first status letter means a sale is open, so activation keeps the stored
    // items.
    Impressora.Status("VSSNSK");
    Ativa();
    EXPECT_EQ(Driver().ItensCupom(), (QStringList{"PRIMEIRO", "SEGUNDO"}));
    Impressora.LimpaRecebido();
    // Items are counted from 1 but stored from 000, so item 2 is key 001 and its stored text
    // follows the letter b.
    Driver().CancelaItemVendido(2);
    EXPECT_EQ(Impressora.Comandos().first(), "bSEGUNDO");
    EXPECT_EQ(MensagemDe([&] { Driver().CancelaItemVendido(0); }), QString::fromUtf8("Item (000) não encontrado"));

    // A payment is kept for a new driver.
    Driver().EfetuaPagamento("01", 12.5, "", false, 0);
    EXPECT_EQ(TIniFile(ArquivoEstado()).ReadString("Variaveis", "TotalPago"), "12,5");
    // The port is released before a second component opens it. That one shares no memory with the
    // first, so its 12.5 can come only from the state file.
    Ecf.Desativar();
    TZIVoECF outro;
    outro.SetModelo(ecfDataRegis);
    outro.SetPorta(QStringLiteral("COM1"));
    outro.SetTimeOut(1);
    outro.SetReTentar(false);
    outro.Ativar();
    EXPECT_DOUBLE_EQ(outro.ECF()->TotalPago(), 12.5);
    outro.Desativar();
}
}  // namespace
