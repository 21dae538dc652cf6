// The RFD component on its own and linked to the printer component: the table of maker
// and model codes, the line hash, the settings' rules, the state file and the parameter
// check's messages, the link and activation rules, the coupon journal across a restart and
// the cancellation of an earlier coupon.
#include "Ambiente.h"
#include "RFDTeste.h"

#include "Caminhos.h"
#include "Textos.h"

#include <QDir>
#include <QFile>

using namespace RFDTeste;

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString PastaDoTeste(const char* Nome)
{
    const QString p = TesteAmbiente::PastaTemporaria() + QStringLiteral("/") + QLatin1String(Nome);
    TesteAmbiente::Apaga(p);
    QDir().mkpath(p);
    return p;
}

TEST(RFDCodigos, ArquivoRFDIDEAchaRFDID)
{
    const QString pasta = PastaDoTeste("codigos");
    TZIVoRFD rfd;
    rfd.SetDirRFD(pasta + QStringLiteral("/"));
    EXPECT_EQ(rfd.ArqRFDID(), pasta + QStringLiteral("/rfdid.ini"));

    // Written when missing, on the first look-up.
    EXPECT_EQ(rfd.AchaRFDID(QStringLiteral("BE5")), QStringLiteral("BEMATECH | MP-20 FI DUAL ECF-IF"));
    EXPECT_EQ(TesteAmbiente::LeArquivo(rfd.ArqRFDID()),
              TesteAmbiente::LeArquivo(QStringLiteral(PDV_ECF_GOLDEN_DIR "/rfdid.ini")));

    const struct {
        const char* Codigo;
        const char* Resultado;
    } casos[] = {
        {"PE1", "PERTO"},  // a maker without models
        {"XX1", ""},
        {"BE", "BEMATECH"},
        {"BEZ", "BEMATECH"},  // a model the table does not have
        {" sw9 ", "SWEDA | IF S-9000IIIE"},
        {"B", ""},
        {"ZTA", "ZANTHUS | IZ51"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(rfd.AchaRFDID(QLatin1String(c.Codigo)), QString::fromUtf8(c.Resultado)) << c.Codigo;

    // An existing file is left as it is.
    const QString outro = pasta + QStringLiteral("/outro.ini");
    TesteAmbiente::EscreveArquivo(outro, "[Marcas]\r\n");
    rfd.CriarArqRFDID(outro);
    EXPECT_EQ(TesteAmbiente::LeArquivo(outro), QByteArray("[Marcas]\r\n"));
    rfd.CriarArqRFDID(QString());  // no name: nothing
}

TEST(RFDHash, CRC16DoCorpoComAChave)
{
    TZIVoRFD rfd;
    // CONT_CNPJ (empty while inactive) is the key by default.
    EXPECT_EQ(rfd.CalcHashLog(QStringLiteral("123456789")), QStringLiteral("00047933"));
    // The key of the event comes after the body: "12345678" + "9" is the same bytes.
    rfd.OnGetKeyHashLog = [](QString& Chave) { Chave = QStringLiteral("9"); };
    EXPECT_EQ(rfd.CalcHashLog(QStringLiteral("12345678")), QStringLiteral("00047933"));
    rfd.OnCalcHashLog = [](const QString& Linha, QString& Hash) { Hash = QStringLiteral("H") + Linha.left(2); };
    EXPECT_EQ(rfd.CalcHashLog(QStringLiteral("123456789")), QStringLiteral("H12"));
}

TEST(RFDPropriedades, RegrasDosEscritores)
{
    TZIVoRFD rfd;
    EXPECT_EQ(rfd.DirRFD(), PastaPrograma() + QStringLiteral("RFD"));
    rfd.SetDirRFD(QStringLiteral("  C:\\PDV\\RFD\\ "));
    EXPECT_EQ(rfd.DirRFD(), QStringLiteral("C:\\PDV\\RFD"));
    EXPECT_TRUE(rfd.IgnoraEcfMfd());
    EXPECT_EQ(rfd.AtoCotepe(), QStringLiteral("PC5207 01.00.00"));
    EXPECT_EQ(rfd.CONT_NumUsuario(), -1);
    EXPECT_EQ(rfd.CONT_CROCadastro(), -1);
    EXPECT_EQ(rfd.CONT_GTCadastro(), -1);
    EXPECT_TRUE(rfd.ArqINI().isEmpty());

    rfd.SetECF_RFDID(QStringLiteral("be5x"));
    EXPECT_EQ(rfd.ECF_RFDID(), QStringLiteral("BE5"));
    rfd.SetCONT_CNPJ(QStringLiteral("12.345.678/0001-95 99"));
    EXPECT_EQ(rfd.CONT_CNPJ(), QStringLiteral("12345678000195"));
    rfd.SetCONT_RazaoSocial(QString(39, u'x') + QStringLiteral(" y"));
    EXPECT_EQ(rfd.CONT_RazaoSocial(), QString(39, u'x'));
    rfd.SetSH_VersaoAplicativo(QStringLiteral("1.0.0-beta-1"));
    EXPECT_EQ(rfd.SH_VersaoAplicativo(), QStringLiteral("1.0.0-beta"));
    rfd.SetSH_IE(QStringLiteral("ISENTO"));
    EXPECT_EQ(rfd.SH_IE(), QString());

    TZIVoRFDCupom& cupom = *rfd.Cupom();
    cupom.SetTipoDesconto(u'p');
    EXPECT_EQ(cupom.TipoDesconto(), QChar(u'P'));
    cupom.SetDoctoConsumidor(QStringLiteral(" 123.456.789-09 "));
    EXPECT_EQ(cupom.DoctoConsumidor(), QStringLiteral("12345678909"));
    EXPECT_EQ(Falha([&] { cupom.SetTipoAcrescimo(u'X'); }),
              QStringLiteral("Valores válidos para TZIVoRFDE14.TipoAcrescimo, \"V\" ou \"P\""));
    EXPECT_EQ(Falha([&] { cupom.SetOrdemDA(u'x'); }),
              QStringLiteral("Valores válidos para TZIVoRFDE14.OrdemDA, \"D\" ou \"A\""));
    EXPECT_EQ(Falha([&] { cupom.SetCancelado(u'?'); }),
              QStringLiteral("Valores válidos para TZIVoRFDE14.Cancelado, \"S\" ou \"N\""));
    TZIVoRFDItemCupom item;
    EXPECT_EQ(item.Cancelado(), QChar(u'N'));
    EXPECT_EQ(Falha([&] { item.SetCancelado(u'X'); }),
              QStringLiteral("Valores válidos para TZIVoRFDItemCupom.Cancelado, \"S\" ou \"N\""));
    TZIVoRFDPagamentoCupom pagamento;
    pagamento.SetDescricao(QStringLiteral("CARTAO DE CREDITO VISA"));
    EXPECT_EQ(pagamento.Descricao(), QStringLiteral("CARTAO DE CREDI"));
}

using RFD = RFDFixture;

TEST_F(RFD, EstadoNovoListaTodasAsFaltasNumaMensagem)
{
    Ecf->Ativar();
    ASSERT_TRUE(Rfd->Ativo());
    EXPECT_EQ(Rfd->ArqINI(), DirECF() + QStringLiteral("/ZIVoRFD.ini"));
    // The state file as the component writes it: texts with one blank behind, placeholders
    // for the dates not known.
    EXPECT_EQ(TesteAmbiente::LeArquivo(Rfd->ArqINI()),
              QByteArray("[ECF]\r\nDiaMov=20240315\r\nCROAtual=1\r\nRFDID=BE \r\n"
                         "VersaoAtoCotepe=PC5207 01.00.00\r\nDataHoraSwBasico=YYYYMMDDhhmmss\r\n"
                         "[CONTRIBUINTE]\r\nNome= \r\nCNPJ=12345678000195 \r\nIE=123456789 \r\nEndereco= \r\n"
                         "NumUsuario=-1\r\nDataHoraCadastro=YYYYMMDDhhmmss\r\nCROCadastro=-1\r\nGTCadastro=-1\r\n"));
    EXPECT_EQ(Rfd->DiaMov(), QDate(2024, 3, 15));
    EXPECT_EQ(Rfd->DirECFMes(), DirECF() + QStringLiteral("/202403"));
    EXPECT_TRUE(QFileInfo(Rfd->DirECFMes()).isDir());
    EXPECT_EQ(Rfd->ArqRFD(), DirECF() + QStringLiteral("/202403/BE122333.F3O"));
    EXPECT_EQ(Rfd->ArqReducaoZ(), DirECF() + QStringLiteral("/202403/rz240315.ini"));

    G->LimpaChamadas();
    const QString esperado =
        QStringLiteral("Arquivo \"ZIVoRFD.ini\" não configurado corretamente") + CRLF + DirECF() +
        QStringLiteral("/ZIVoRFD.ini") + CRLF + CRLF + QStringLiteral("RFDID (BE) não especifica o modelo.") + CRLF +
        QStringLiteral("Consulte o arquivo:") + CRLF + Pasta + QStringLiteral("/rfdid.ini") + CRLF + CRLF +
        QStringLiteral("Razão Social, Endereço, ") + CRLF + QStringLiteral("do Contribuinte, não definido(s).") + CRLF +
        QStringLiteral("(Obtenha esses dados no Cabeçalho da Leitura X)") + CRLF + CRLF +
        QStringLiteral("Numero de Usuário, ") + CRLF + QStringLiteral("Data/Hora do Cadastro, ") + CRLF +
        QStringLiteral("CRO no momento do Cadastro, ") + CRLF +
        QStringLiteral("do Usuário atual do ECF, não definido(s).") + CRLF +
        QStringLiteral("(Obtenha esses dados a partir de uma Leitura da Memória Fiscal)");
    EXPECT_EQ(Falha<EZIVoRFDINIIncompleto>([&] { Ecf->AbreCupom(); }), esperado);
    EXPECT_EQ(G->Contagem(QStringLiteral("AbreCupom")), 0);

    // An unknown code and CRO 0 head the list.
    Rfd->SetECF_RFDID(QStringLiteral("XX9"));
    Rfd->SetECF_CROAtual(0);
    EXPECT_TRUE(Falha([&] { Rfd->VerificaParametros(); })
                    .contains(QStringLiteral("RFDID (XX9) não encontrado.\r\nConsulte o arquivo:\r\n") + Pasta +
                              QStringLiteral("/rfdid.ini\r\nCRO Atual do ECF, não definido \r\n\r\nRazão Social")));
}

TEST_F(RFD, ChecagensAntesDoEstadoDoArquivo)
{
    EXPECT_EQ(Falha([&] { Rfd->VerificaParametros(); }), QStringLiteral("ZIVoRFD não está Ativo"));
    GravaINICompleto();
    Ecf->Ativar();
    Rfd->SetSH_CNPJ(QString());
    const QString sh = QStringLiteral(
        "Dados da Software House incompletos. \r\n\r\nFavor informar ao ZIVoRFD os campos: "
        "\r\nSH_RazaoSocial, SH_CNPJ, \r\nSH_NomeAplicativo, SH_VersaoAplicativo");
    EXPECT_EQ(Falha<EZIVoRFDSH_Invalido>([&] { Ecf->LeituraX(); }), sh);
    EXPECT_EQ(Falha<EZIVoRFDSH_Invalido>([&] { Ecf->ReducaoZ(); }), sh);
    EXPECT_EQ(G->Contagem(QStringLiteral("LeituraX")) + G->Contagem(QStringLiteral("ReducaoZ")), 0);
    Rfd->SetSH_CNPJ(QStringLiteral("11222333000181"));
    EXPECT_EQ(Falha([&] { Rfd->VerificaParametros(); }), QStringLiteral("<nenhuma>"));
}

TEST_F(RFD, LigacaoComOComponenteDaImpressora)
{
    EXPECT_EQ(Ecf->RFD(), Rfd.get());
    EXPECT_EQ(Rfd->ECF(), Ecf.get());
    QObject outro;
    EXPECT_EQ(Falha([&] { Rfd->SetECF(&outro); }), QStringLiteral("ZIVoRFD.ECF deve ser do tipo TZIVoECF"));

    GravaINICompleto();
    Ecf->Ativar();
    TZIVoRFD segundo;
    EXPECT_EQ(Falha<EZIVoECFErro>([&] { Ecf->SetRFD(&segundo); }),
              QStringLiteral("Não é possível mudar ZIVoECF.RFD com o componente ativo"));
    EXPECT_EQ(Falha<EZIVoECFErro>([&] { Rfd->SetECF(nullptr); }),
              QStringLiteral("Não é possível mudar ZIVoECF.RFD com o componente ativo"));
    EXPECT_EQ(Falha([&] { Rfd->SetDirRFD(QStringLiteral("/outra")); }),
              QStringLiteral("DirRFD não pode ser modificado com o ZIVoRFD Ativo"));
    Ecf->Desativar();
    EXPECT_FALSE(Rfd->Ativo());
    EXPECT_EQ(Rfd->AtoCotepe(), QStringLiteral("PC5207 01.00.00"));
    EXPECT_TRUE(Rfd->DirECF().isEmpty());

    // Linking another RFD tells the old one; the RFD's own unlinking clears the component's.
    segundo.SetECF(Ecf.get());
    EXPECT_EQ(Ecf->RFD(), &segundo);
    EXPECT_EQ(Rfd->ECF(), nullptr);
    segundo.SetECF(nullptr);
    EXPECT_EQ(Ecf->RFD(), nullptr);
    Rfd->SetECF(Ecf.get());

    // Destruction breaks the link on either side.
    Rfd.reset();
    EXPECT_EQ(Ecf->RFD(), nullptr);
    Ecf->Ativar();  // without an RFD
    EXPECT_TRUE(Ecf->Ativo());
    Ecf->Desativar();
    segundo.SetECF(Ecf.get());
    Ecf.reset();
    EXPECT_EQ(segundo.ECF(), nullptr);
}

TEST_F(RFD, FalhaDoRFDDeixaAImpressoraInativa)
{
    Rfd->SetDirRFD(Pasta + QStringLiteral("/sem/pai"));
    EXPECT_EQ(Falha<EZIVoRFDDirInvalido>([&] { Ecf->Ativar(); }),
              QStringLiteral("Erro ao criar o diretório: ") + Pasta + QStringLiteral("/sem/pai"));
    EXPECT_FALSE(Ecf->Ativo());
    EXPECT_FALSE(Rfd->Ativo());
}

// Which printers keep an RFD: not the plain-printer emulation, not an MFD printer while
// IgnoraEcfMfd is set.
TEST(RFDModelos, AtivadoConformeOModeloEAMFD)
{
    const struct {
        TZIVoECFModelo Modelo;
        bool IgnoraEcfMfd;
        bool Ativo;
    } casos[] = {
        {ecfBematech, true, true},
        {ecfNaoFiscal, false, false},
        {ecfEpson, true, false},  // MFD
        {ecfEpson, false, true},
    };
    const QString pasta = PastaDoTeste("modelos");
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.Modelo));
        TRegistroGravador registro(c.Modelo);
        TZIVoECF ecf;
        ecf.SetModelo(c.Modelo);
        Gravador(ecf).Responde(QStringLiteral("NumSerie"), Serie);
        TZIVoRFD rfd;
        rfd.SetDirRFD(pasta);
        rfd.SetIgnoraEcfMfd(c.IgnoraEcfMfd);
        ecf.SetRFD(&rfd);
        ecf.Ativar();
        EXPECT_EQ(rfd.Ativo(), c.Ativo);
    }
}

// A coupon open when the program stops is in "cupom.ini"; the next activation loads it and
// the next coupon writes it to the work files.
TEST_F(RFD, CupomAbertoSobreviveAoReinicio)
{
    GravaINICompleto();
    Ecf->Ativar();
    Ecf->IdentificaConsumidor(QStringLiteral("123.456.789-09"), QStringLiteral("JOSÉ"));
    Ecf->AbreCupom();
    Ecf->VendeItem(QStringLiteral("10"), QStringLiteral("PÃO"), QStringLiteral("17"), 2, 0.5);
    Ecf->EfetuaPagamento(QStringLiteral("02"), 1);
    Ecf.reset();
    EXPECT_EQ(Rfd->ECF(), nullptr);
    Rfd.reset();

    const QByteArray diario = TesteAmbiente::LeArquivo(Log("cupom.ini"));
    EXPECT_EQ(diario, QByteArray("[Cupom]\r\nCOO=101\r\nCCF=51\r\nDataEmissao=20240315\r\nDesconto=0\r\nAcrescimo=0\r\n"
                                 "SubTotal=0\r\nTotalLiquido=0\r\nTipoDesconto=V\r\nTipoAcrescimo=V\r\nOdemDA=D\r\n"
                                 "Cancelado=N\r\nNomeConsumidor=JOS\xC9\r\nDoctoConsumidor=12345678909\r\n"
                                 "[Item_Cupom000]\r\nCodigo=10\r\nDescricao=P\xC3O\r\nQtd=2\r\nValorUnit=0,5\r\n"
                                 "Aliquota=01T1700\r\nUnidade=UN\r\nDesconto=0\r\nAcrescimo=0\r\nCancelado=N\r\n"
                                 "[Pagamento_Cupom00]\r\nDescricao=CARTAO\r\nValorPago=1\r\n"));
    EXPECT_FALSE(QFile::exists(Log("e14.txt")));

    Cria();
    Ecf->Ativar();
    const TZIVoRFDCupom& cupom = *Rfd->Cupom();
    EXPECT_EQ(cupom.COO, 101);
    ASSERT_EQ(cupom.Itens().Count(), 1);
    EXPECT_EQ(cupom.Itens()[0].Descricao, QStringLiteral("PÃO"));
    EXPECT_EQ(cupom.Itens()[0].ValorUnitario, 0.5);
    ASSERT_EQ(cupom.Pagamentos().Count(), 1);

    Ecf->AbreCupom();
    const QList<QByteArray> e14 = Linhas(Log("e14.txt"));
    ASSERT_EQ(e14.size(), 1);
    EXPECT_EQ(e14[0].left(20), QByteArray("00005100010120240315"));
    EXPECT_EQ(e14[0].mid(91, 40).trimmed(), QByteArray("JOS\xC9"));
    EXPECT_EQ(e14[0].mid(131, 14), QByteArray("00012345678909"));
    ASSERT_EQ(Linhas(Log("e15.txt")).size(), 1);
    const QList<QByteArray> e21 = Linhas(Log("e21.txt"));
    ASSERT_EQ(e21.size(), 1);
    EXPECT_EQ(e21[0].left(60), QByteArray("000101000051000020CARTAO         0000000000100N0000000000000"));
    // The journal now holds the new coupon.
    EXPECT_EQ(Rfd->Cupom()->COO, 102);
    EXPECT_TRUE(TesteAmbiente::LeArquivo(Log("cupom.ini")).contains("COO=102\r\n"));
}

// An unload stopped half-way (a work file that cannot be written) keeps the journal,
// and the unload done again adds no line twice: each work file ends with the coupon's
// lines once.
TEST_F(RFD, DescargaInterrompidaRepetidaNaoDuplicaLinhas)
{
    GravaINICompleto();
    Ecf->Ativar();
    Ecf->AbreCupom();
    Ecf->VendeItem(QStringLiteral("10"), QStringLiteral("PÃO"), QStringLiteral("17"), 2, 0.5);
    Ecf->VendeItem(QStringLiteral("11"), QStringLiteral("LEITE"), QStringLiteral("17"), 1, 3);
    Ecf->EfetuaPagamento(QStringLiteral("02"), 1);
    Ecf->EfetuaPagamento(QStringLiteral("02"), 1);  // two equal payments: two equal lines
    Ecf.reset();
    Rfd.reset();

    struct Caso {
        const char* Bloqueado;  // the work file made unwritable (a folder in its place)
    };
    for (const Caso& c : {Caso{"e15.txt"}, Caso{"e21.txt"}}) {
        SCOPED_TRACE(c.Bloqueado);
        Cria();
        Ecf->Ativar();
        ASSERT_TRUE(QDir().mkpath(Log(c.Bloqueado)));
        EXPECT_THROW(Ecf->AbreCupom(), Exception);
        EXPECT_TRUE(QFile::exists(Log("cupom.ini")));
        ASSERT_TRUE(TesteAmbiente::Apaga(Log(c.Bloqueado)));
        Ecf.reset();
        Rfd.reset();
    }
    Cria();
    Ecf->Ativar();
    Ecf->AbreCupom();
    const auto contagem = [&](const char* Arquivo) {
        return TesteAmbiente::Sh(DirECF() + QStringLiteral("/log"), QStringLiteral("awk 'END { print NR }' ") +
                                                                        QLatin1String(Arquivo)).trimmed();
    };
    EXPECT_EQ(contagem("e14.txt"), "1");
    EXPECT_EQ(contagem("e15.txt"), "2");
    EXPECT_EQ(contagem("e21.txt"), "2");
    EXPECT_NE(Rfd->Cupom()->COO, 101);  // the journal holds the new coupon
}

// Cancelling an earlier coupon of the day marks only its own line of "e14.txt".
TEST_F(RFD, CancelarCupomAnteriorMudaSoASuaLinha)
{
    GravaINICompleto();
    Ecf->Ativar();
    Cupom(QStringLiteral("A"), 1);         // COO 101
    Cupom(QStringLiteral("B"), 2);         // COO 102
    Cupom(QStringLiteral("C"), 3);         // COO 103
    Rfd->Documento(QStringLiteral("RG"));  // unloads the last one
    const QList<QByteArray> antes = Linhas(Log("e14.txt"));
    ASSERT_EQ(antes.size(), 3);

    Rfd->CancelaCupom(102);
    const QList<QByteArray> depois = Linhas(Log("e14.txt"));
    ASSERT_EQ(depois.size(), 3);
    EXPECT_EQ(depois[0], antes[0]);
    EXPECT_EQ(depois[2], antes[2]);
    QByteArray corpo = antes[1].left(145);
    EXPECT_EQ(corpo.mid(6, 6), QByteArray("000102"));
    EXPECT_EQ(corpo[76], 'N');
    corpo[76] = 'S';
    EXPECT_EQ(depois[1], corpo + "|$|" + Rfd->CalcHashLog(QString::fromLatin1(corpo)).toLatin1());

    // A COO no line holds leaves the file as it is.
    const QByteArray arquivo = TesteAmbiente::LeArquivo(Log("e14.txt"));
    Rfd->CancelaCupom(555);
    EXPECT_EQ(TesteAmbiente::LeArquivo(Log("e14.txt")), arquivo);
}

}  // namespace
