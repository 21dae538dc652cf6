// The component's document list: generating, signing with the NFC-e QR code,
// validating, checking the signature, loading and naming files.
#include "Ambiente.h"
#include "CertificadosTeste.h"
#include "DFeSSL.h"
#include "NFeFixturas.h"
#include "RelogioTeste.h"
#include "XmlTeste.h"
#include "ZIVoNFe.h"
#include "ZIVoMail.h"
#include "ZIVoNFeNotasFiscais.h"

#include "../dfe/DFeTeste.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <gtest/gtest.h>

using CertificadosTeste::Certificado;

namespace {
// Drives the component's document list from end to end: a fixture NFC-e is added, signed, saved,
// validated, altered, loaded back, named and mailed. Each fixture test gets its own component and
// saving folder, and settings such as Salvar or the layout are changed before the call they
// affect. Signatures are checked with the component's own method and with xmlsec, so one does not
// vouch for itself. Failures are compared through ErroDe, which gives the error's text, or SemErro
// when the call ends without one.
const QString SemErro = QStringLiteral("<sem erro>");
// Names the signed element with its namespace for the xmlsec check, as the signature refers to
// infNFe by its Id.
const QString IdInfNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe");

// An NFC-e component at 3.10 in homologation with the company's certificate and a
// test CSC, saving into a fresh folder; its one document is the fixture NFC-e.
struct TNotasFiscaisTeste : TNFeFixturasTeste {
    std::unique_ptr<TZIVoNFe> Componente;
    QString Pasta;

    void SetUp() override
    {
        // The base fixture is set up first, since the override replaces its SetUp and would
        // otherwise skip it.
        TNFeFixturasTeste::SetUp();
        Componente = std::make_unique<TZIVoNFe>();
        NFeFixturas::ComponenteNFCe(*Componente);
        TConfiguracoesNFe& C = Componente->Configuracoes();
        C.WebServices().SetAmbiente(taHomologacao);
        Pasta = TesteAmbiente::PastaNova(QStringLiteral("notas"));
        C.Arquivos().SetPathSalvar(Pasta);
        // Validar needs the schemas, and so does Assinar, which refuses a document that fails them
        // before signing.
        C.Arquivos().SetPathSchemas(QStringLiteral(PDV_ESQUEMAS_NFE));
    }

    // The list keeps the document and the caller gets a reference to it, so the reference must not
    // be used after the list is cleared. Each call adds one more document.
    NotaFiscal& NovaNFCe()
    {
        NotaFiscal& N = Componente->NotasFiscais().Add();
        NFeFixturas::NFCe(N.NFe(), 3.10);
        N.NFe().Ide.tpAmb = taHomologacao;
        // Emptied so that an address found after signing can only have been put there by the
        // signing.
        N.NFe().infNFeSupl.urlChave.clear();
        return N;
    }

    // The files under the saving folder, relative to it.
    QStringList Arquivos() const
    {
        QStringList Lista;
        QDir Raiz(Pasta);
        // The search goes into subfolders because documents are saved below Pasta, not directly in
        // it. The iterator promises no order, so the tests only count the files or take the sole
        // one.
        QDirIterator It(Pasta, QDir::Files, QDirIterator::Subdirectories);
        while (It.hasNext())
            Lista << Raiz.relativeFilePath(It.next());
        return Lista;
    }
};

// Keeps the attachments and the addressee of the mail it is asked to send.
class TMailAnexos : public TZIVoMail {
public:
    // Nothing empties this list, not even Clear, so it collects the addressees of every message
    // given to the same object.
    QStringList Para;
    QList<QPair<QString, QByteArray>> Anexos;
    void Clear() override {}
    void AddAddress(const QString& E) override { Para << E; }
    void SetSubject(const QString&) override {}
    void SetBody(const QStringList&) override {}
    void SetAltBody(const QStringList&) override {}
    void ClearAttachments() override { Anexos.clear(); }
    // The bytes are read during the call, so the later comparison does not depend on how long the
    // caller keeps the stream.
    void AddAttachment(QIODevice* S, const QString& N) override { Anexos << qMakePair(N, S->readAll()); }
    void AddAttachmentFile(const QString&) override {}
    void AddCC(const QString&) override {}
    void AddReplyTo(const QString&) override {}
    void Send() override {}
};

QString Entre(const QString& Texto, const QString& Tag)
{
    // The lazy group stops at the first closing tag, so with several equal elements the first one
    // counts. The opening tag must have no attributes and the value no line break, and without a
    // match the result is an empty text.
    const QRegularExpression Re(u'<' + Tag + QStringLiteral(">(.*?)</") + Tag + u'>');
    return Re.match(Texto).captured(1);
}
}  // namespace

TEST_F(TNotasFiscaisTeste, NFCeAssinadaComQRCodeConfereNoXmlsecENoEsquemaESalva)
{
    NotaFiscal& N = NovaNFCe();
    // This one call generates the XML, signs it, fills the QR code and saves the file; everything
    // below looks at its results.
    ASSERT_EQ(ErroDe([&] { N.Assinar(); }), SemErro);
    const QString Assinado = N.XMLAssinado();
    EXPECT_EQ(N.XMLOriginal(), Assinado);
    EXPECT_TRUE(Assinado.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns")));
    // The check returns the reason for a refusal, so an empty text means that xmlsec accepted the
    // signature.
    EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Assinado.toUtf8(), IdInfNFe), QString());
    EXPECT_EQ(XmlTeste::Rejeicao(Assinado.toUtf8(), XmlTeste::EsquemaNFe(QStringLiteral("nfe_v3.10.xsd"))), QString());

    // The QR code carries the hex of the signature's digest; no consultation address at 3.10.
    const QString Digest = Entre(Assinado, QStringLiteral("DigestValue"));
    // With an empty digest the searches below would look for the bare parameter name and pass
    // without proving anything.
    ASSERT_FALSE(Digest.isEmpty());
    EXPECT_EQ(N.NFe().signature.DigestValue, Digest);
    EXPECT_EQ(N.NFe().signature.URI, QStringLiteral("#NFe") + N.NumID());
    const QString QR = N.NFe().infNFeSupl.qrCode;
    // The hex is taken from the characters of the Base64 text, not from the decoded digest bytes:
    // a leading A becomes 41.
    EXPECT_TRUE(QR.contains(QStringLiteral("digVal=") + QString::fromLatin1(Digest.toLatin1().toHex())))
        << QR.toStdString();
    // The code must be in the signed text as well, not only in the object's fields.
    EXPECT_TRUE(Assinado.contains(QStringLiteral("digVal=") + QString::fromLatin1(Digest.toLatin1().toHex())));
    EXPECT_TRUE(N.NFe().infNFeSupl.urlChave.isEmpty());
    EXPECT_FALSE(Assinado.contains(QStringLiteral("urlChave")));

    // Saved in the folder of the documents, the name left as it was.
    const QString Esperado = Componente->Configuracoes().Arquivos().GetPathNFe(Agora(), QStringLiteral("11222333000181"), 65) +
                             u'/' + N.NumID() + QStringLiteral("-nfe.xml");
    EXPECT_TRUE(QFile::exists(Esperado)) << Arquivos().join(u' ').toStdString();
    EXPECT_TRUE(N.NomeArq.isEmpty());
    QFile Salvo(Esperado);
    ASSERT_TRUE(Salvo.open(QIODevice::ReadOnly));
    // Compared as bytes, so a change of encoding or line ends on the way to disk would show.
    EXPECT_EQ(Salvo.readAll(), Assinado.toUtf8());

    // The component's own check agrees, and the schema check through the facade.
    EXPECT_TRUE(N.VerificarAssinatura()) << N.ErroValidacao().toStdString();
    EXPECT_EQ(ErroDe([&] { N.Validar(); }), SemErro);
}

TEST_F(TNotasFiscaisTeste, NFCeDoLayout4GanhaOEnderecoDeConsulta)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    // The layout is set both in the component and in the document below. NovaNFCe is not used here
    // because it fills its document at 3.10.
    Componente->Configuracoes().Geral().SetVersaoDF(ve400);
    NotaFiscal& N = Componente->NotasFiscais().Add();
    NFeFixturas::NFCe(N.NFe(), 4.00);
    N.NFe().Ide.tpAmb = taHomologacao;
    N.NFe().infNFeSupl.urlChave.clear();
    ASSERT_EQ(ErroDe([&] { N.Assinar(); }), SemErro) << N.ErroValidacaoCompleto().toStdString();
    const QString Assinado = N.XMLAssinado();
    EXPECT_EQ(N.NFe().infNFeSupl.urlChave,
              Componente->GetURLConsultaNFCe(35, taHomologacao, 4.00));
    // Without this the comparison above would also pass with two empty addresses.
    EXPECT_FALSE(N.NFe().infNFeSupl.urlChave.isEmpty());
    EXPECT_TRUE(Assinado.contains(QStringLiteral("<urlChave>") + N.NFe().infNFeSupl.urlChave));
    EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Assinado.toUtf8(), IdInfNFe), QString());
}

TEST_F(TNotasFiscaisTeste, SalvarApenasProcessadasNaoSalvaAoAssinar)
{
    Componente->Configuracoes().Arquivos().SalvarApenasNFeProcessadas = true;
    NotaFiscal& N = NovaNFCe();
    ASSERT_EQ(ErroDe([&] { N.Assinar(); }), SemErro);
    // The signature is made all the same; the setting holds back only the file.
    EXPECT_FALSE(N.XMLAssinado().isEmpty());
    EXPECT_EQ(Arquivos(), QStringList());
}

TEST_F(TNotasFiscaisTeste, CertificadoDeOutroCNPJSoAssinaComAntesDeAssinar)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    NotaFiscal& N = NovaNFCe();
    // This number differs from the one in the certificate, which is enough for Assinar to refuse
    // the document.
    N.NFe().Emit.CNPJCPF = QStringLiteral("11444777000161");
    EXPECT_EQ(ErroDe([&] { N.Assinar(); }),
              QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));

    int Chamadas = 0;
    // Having a handler here lifts the CNPJ check. It only counts its calls and leaves the bytes
    // alone, so the component still makes the signature that xmlsec accepts below.
    Componente->SetOnAntesDeAssinar([&](QByteArray&, const QString&, const QString&, const QString&, const QString&,
                                        const QString&) { ++Chamadas; });
    NotaFiscal& Outra = NovaNFCe();
    Outra.NFe().Emit.CNPJCPF = QStringLiteral("11444777000161");
    ASSERT_EQ(ErroDe([&] { Outra.Assinar(); }), SemErro);
    EXPECT_EQ(Chamadas, 1);
    EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Outra.XMLAssinado().toUtf8(), IdInfNFe), QString());
}

TEST_F(TNotasFiscaisTeste, AssinaturaAlteradaFalhaEListaVaziaAvisa)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    TNotasFiscais& Lista = Componente->NotasFiscais();
    QString Erros;
    // An empty list counts as a failure with its own message, so a caller cannot take it for a
    // list whose signatures all passed.
    EXPECT_FALSE(Lista.VerificarAssinatura(Erros));
    EXPECT_EQ(Erros, QStringLiteral("Nenhuma NFe carregada"));

    NotaFiscal& N = NovaNFCe();
    N.Assinar();
    EXPECT_TRUE(Lista.VerificarAssinatura(Erros)) << Erros.toStdString();
    // Erros still held the message of the empty list, so this also shows that a successful check
    // clears it.
    EXPECT_EQ(Erros, QString());

    // One byte of the signed content changed.
    QString Alterado = N.XMLAssinado();
    // Makes sure the replacement below finds its text; otherwise the XML would stay intact and the
    // check would rightly succeed.
    ASSERT_TRUE(Alterado.contains(QStringLiteral("<nNF>1003</nNF>")));
    Alterado.replace(QStringLiteral("<nNF>1003</nNF>"), QStringLiteral("<nNF>1004</nNF>"));
    N.SetXMLOriginal(Alterado);
    EXPECT_FALSE(N.VerificarAssinatura());
    // The message says 1003 although the altered text says 1004, so the number is the one in the
    // document's data, not in the changed XML.
    const QString Prefixo = QStringLiteral("Falha na validação da assinatura da nota: 1003\r\n");
    EXPECT_TRUE(N.ErroValidacao().startsWith(Prefixo)) << N.ErroValidacao().toStdString();
    EXPECT_GT(N.ErroValidacao().size(), Prefixo.size());
    EXPECT_FALSE(Lista.VerificarAssinatura(Erros));
    // The list's text is made of the document's own error and a line break after it.
    EXPECT_EQ(Erros, N.ErroValidacao() + QStringLiteral("\r\n"));
}

TEST_F(TNotasFiscaisTeste, ValidarRecusadoGuardaOErroEProcChecaSoANFe)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    NotaFiscal& N = NovaNFCe();
    N.Assinar();
    // The processed form: only the inner NF-e goes to the schema.
    NFeFixturas::Protocolo(N.NFe());
    N.GerarXML();
    ASSERT_TRUE(N.XMLOriginal().contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(ErroDe([&] { N.Validar(); }), SemErro);

    // A number the schema refuses.
    N.NFe().procNFe.nProt.clear();
    // An empty natOp breaks the schema and leaves an otherwise complete document, so the failure
    // has one known cause.
    N.NFe().Ide.natOp.clear();
    N.GerarXML();
    // Taken right after generating, because the short error is the line with the number followed
    // by these alerts.
    const QString Alertas = N.Alertas();
    struct TCaso {
        bool Exibir;
    } Casos[] = {{false}, {true}};
    for (const TCaso& Caso : Casos) {
        // The setting only chooses which text the raised error carries. Both the short and the
        // complete text are stored in either case.
        Componente->Configuracoes().Geral().ExibirErroSchema = Caso.Exibir;
        const QString Erro = ErroDe([&] { N.Validar(); });
        const QString Curto = QStringLiteral("Falha na validação dos dados da nota: 1003\r\n") + Alertas;
        EXPECT_EQ(N.ErroValidacao(), Curto);
        EXPECT_TRUE(N.ErroValidacaoCompleto().startsWith(Curto + QStringLiteral("\r\n")));
        // The 2 stands for the line break after the short text, so something of the schema's own
        // message must follow it.
        EXPECT_GT(N.ErroValidacaoCompleto().size(), Curto.size() + 2);
        EXPECT_EQ(Erro, Caso.Exibir ? N.ErroValidacaoCompleto() : Curto);
    }
    // A later success leaves the last failure's texts.
    const QString Completo = N.ErroValidacaoCompleto();
    N.NFe().Ide.natOp = QStringLiteral("VENDA");
    N.Assinar();
    EXPECT_EQ(ErroDe([&] { N.Validar(); }), SemErro);
    // Success therefore has to be read from Validar itself, as an old text here does not mean that
    // the last check failed.
    EXPECT_EQ(N.ErroValidacaoCompleto(), Completo);
}

// Bad input ends in an error naming every failing field and nothing signed kept or saved;
// a line feed in a text is signed as such and the saved file verifies.
TEST_F(TNotasFiscaisTeste, EntradaRuimRecusadaAntesDeGuardarAssinada)
{
    struct TCaso {
        const char* Nome;
        std::function<void(TNFe&)> Estraga;
        // Every part listed must appear in the one error text, which is how a case asks for
        // several failing fields at once.
        QStringList Erros;  // empty: signed and saved
    } const Casos[] = {
        {"CPF com dígito errado", [](TNFe& N) { N.Dest.CNPJCPF = QStringLiteral("12345678900"); },
         {QStringLiteral("Documento recusado antes da assinatura, nota 1003:"), QStringLiteral("E03 CPF"),
          QStringLiteral("12345678900")}},
        {"CNPJ com dígito errado", [](TNFe& N) { N.Dest.CNPJCPF = QStringLiteral("11222333000180"); },
         {QStringLiteral("E02 CNPJ"), QStringLiteral("11222333000180")}},
        {"quantidade negativa e valor unitário negativo",
         [](TNFe& N) {
             // The two bad values sit in different items, so the error must go on past the first
             // refusal and name both fields.
             N.Det.Items(0).Prod.qCom = Currency::FromInt(-1);
             N.Det.Items(1).Prod.vUnCom = -3;
         },
         {QStringLiteral("Documento recusado pelo schema, nota 1003:"), QStringLiteral("'{http://www.portalfiscal.inf.br/nfe}qCom'"),
          QStringLiteral("'{http://www.portalfiscal.inf.br/nfe}vUnCom'")}},
        {"sem itens", [](TNFe& N) { N.Det.Clear(); }, {QStringLiteral("det")}},
        {"quebra de linha num texto",
         [](TNFe& N) { N.InfAdic.infCpl = QStringLiteral("PRIMEIRA LINHA\nSEGUNDA LINHA"); }, {}},
    };
    for (const TCaso& Caso : Casos) {
        SCOPED_TRACE(Caso.Nome);
        // Clearing drops the document of the previous case, whose reference ended with that pass
        // of the loop.
        Componente->NotasFiscais().Clear();
        // Each case gets a new folder, otherwise the files of an earlier case would be counted in
        // the checks below. The component must be pointed to it again, as it keeps the path it was
        // given.
        Pasta = TesteAmbiente::PastaNova(QStringLiteral("notas"));
        Componente->Configuracoes().Arquivos().SetPathSalvar(Pasta);
        NotaFiscal& N = NovaNFCe();
        Caso.Estraga(N.NFe());
        const QString Erro = ErroDe([&] { N.Assinar(); });
        if (Caso.Erros.isEmpty()) {
            ASSERT_EQ(Erro, SemErro);
            const QByteArray Assinado = N.XMLAssinado().toUtf8();
            EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Assinado, IdInfNFe), QString());
            EXPECT_TRUE(N.VerificarAssinatura()) << N.ErroValidacao().toStdString();
            ASSERT_EQ(Arquivos().size(), 1);
            // The two parts are joined without a separator, so this relies on Pasta ending with a
            // slash.
            QFile Salvo(Pasta + Arquivos().first());
            ASSERT_TRUE(Salvo.open(QIODevice::ReadOnly));
            // Reading back from disk shows that the line feed inside the text survived saving,
            // since a changed byte in the signed content would break the digest.
            EXPECT_EQ(CertificadosTeste::RejeicaoXmlSec(Salvo.readAll(), IdInfNFe), QString());
            continue;
        }
        for (const QString& Parte : Caso.Erros)
            EXPECT_TRUE(Erro.contains(Parte)) << Erro.toStdString();
        // A refused document may keep its generated XML, but without a signature in the text, in
        // the object or on disk.
        EXPECT_FALSE(N.XMLOriginal().contains(QStringLiteral("<Signature")));
        EXPECT_TRUE(N.NFe().signature.DigestValue.isEmpty());
        EXPECT_EQ(Arquivos(), QStringList());
    }
}

TEST_F(TNotasFiscaisTeste, CarregarTextosComUmaOuVariasNotas)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    NotaFiscal& Base = NovaNFCe();
    Base.Assinar();
    // The XML declaration is cut off because it may stand only at the start of a text, and this
    // document is placed after other content below.
    const QString NFe = Base.XMLAssinado().mid(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").size());
    NFeFixturas::Protocolo(Base.NFe());
    const QString Proc = Base.GerarXML();
    // The key and the protocol are copied before the Clear, since Base refers to a document inside
    // that list.
    const QString Chave = Base.NumID();
    const QString Protocolo = Base.NFe().procNFe.nProt;
    Componente->NotasFiscais().Clear();

    TZIVoNFe Outro;
    TNotasFiscais& L = Outro.NotasFiscais();
    // Nothing to load: false on an empty list.
    EXPECT_FALSE(L.LoadFromString(QStringLiteral("<outro/>"), false));

    // Two documents in a row have no common root, so this is not well-formed XML as a whole and
    // the loader has to split the text by itself.
    const QByteArray Duas = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + NFe.toUtf8() + "\r\n" + NFe.toUtf8();
    ASSERT_TRUE(L.LoadFromString(Duas, false));
    ASSERT_EQ(L.Count(), 2);
    // The text ends exactly at the closing tag, so the line break between the two documents
    // belongs to neither.
    EXPECT_TRUE(L[0].XMLOriginal().endsWith(QStringLiteral("</NFe>")));
    EXPECT_EQ(L[0].XMLOriginal(), L[0].XMLAssinado());
    EXPECT_EQ(L[0].NumID(), Chave);
    EXPECT_EQ(L[1].NFe().Ide.nNF, 1003);
    EXPECT_EQ(L[1].NFe().Det.Count(), 2);

    // Filled list: nothing new, still true.
    EXPECT_TRUE(L.LoadFromString(QStringLiteral("sem nota"), false));
    EXPECT_EQ(L.Count(), 2);

    // From a file: only the new document gets the file's name.
    const QString Arquivo = TesteAmbiente::PastaNova(QStringLiteral("carga")) + QStringLiteral("/proc.xml");
    TesteAmbiente::EscreveArquivo(Arquivo, Proc.toUtf8());
    ASSERT_TRUE(L.LoadFromFile(Arquivo, false));
    ASSERT_EQ(L.Count(), 3);
    EXPECT_TRUE(L[0].NomeArq.isEmpty());
    EXPECT_EQ(L[2].NomeArq, Arquivo);
    EXPECT_TRUE(L[2].XMLOriginal().endsWith(QStringLiteral("</nfeProc>")));
    EXPECT_EQ(L[2].NFe().procNFe.nProt, Protocolo);
    EXPECT_TRUE(L[2].Confirmada());

    // From a stream, generated again.
    QBuffer Stream;
    Stream.open(QIODevice::ReadWrite);
    // Writing leaves the position at the end and nothing rewinds it here, so LoadFromStream has to
    // read from the start by itself.
    Stream.write(NFe.toUtf8());
    ASSERT_TRUE(L.LoadFromStream(Stream, true));
    ASSERT_EQ(L.Count(), 4);
    EXPECT_EQ(L[3].NumID(), Chave);
}

TEST_F(TNotasFiscaisTeste, NomeCompletoDoArquivo)
{
    NotaFiscal& N = NovaNFCe();
    // The default name is built from the key, which does not exist until GerarXML has run.
    EXPECT_EQ(ErroDe([&] { N.CalcularNomeArquivoCompleto(); }), QStringLiteral("ID Inválido. Impossível Salvar XML"));
    N.GerarXML();
    const QString Chave = N.NumID();
    ASSERT_EQ(Chave.size(), 44);
    // A name with its own path wins over the folder, a bare name is joined to the folder with a
    // single slash whether or not it ends in one, and an empty name becomes the key with its
    // suffix.
    struct TCaso {
        QString Nome, Pasta, Esperado;
    } Casos[] = {
        {QStringLiteral("/x/y/nota.xml"), QStringLiteral("/outra"), QStringLiteral("/x/y/nota.xml")},
        {QStringLiteral("nota.xml"), QStringLiteral("/outra"), QStringLiteral("/outra/nota.xml")},
        {QStringLiteral("nota.xml"), QStringLiteral("/outra/"), QStringLiteral("/outra/nota.xml")},
        {QString(), QStringLiteral("/outra"), QStringLiteral("/outra/") + Chave + QStringLiteral("-nfe.xml")},
    };
    for (const TCaso& C : Casos)
        EXPECT_EQ(N.CalcularNomeArquivoCompleto(C.Nome, C.Pasta), C.Esperado) << C.Nome.toStdString();

    // Saved, then generated under another key: the name follows the key in the same folder.
    const QString Outra = QDir(TesteAmbiente::PastaNova(QStringLiteral("gravar"))).absolutePath();
    ASSERT_TRUE(N.GravarXML(QString(), Outra));
    EXPECT_EQ(N.NomeArq, Outra + u'/' + Chave + QStringLiteral("-nfe.xml"));
    EXPECT_TRUE(QFile::exists(N.NomeArq));
    // The number is part of the key, so generating again gives another key and NomeArq follows it
    // without a new call to GravarXML.
    N.NFe().Ide.nNF = 1004;
    N.GerarXML();
    EXPECT_NE(N.NumID(), Chave);
    EXPECT_EQ(N.NomeArq, Outra + u'/' + N.NumID() + QStringLiteral("-nfe.xml"));
}

TEST(NotasFiscais, DonoPrecisaSerOComponenteEImprimirPrecisaDeDANFE)
{
    QObject Outro;
    // The owner is checked while the list is being built, so a wrong one raises the error and
    // leaves no list behind.
    EXPECT_EQ(ErroDe([&] { TNotasFiscais L(&Outro); }), QStringLiteral("AOwner deve ser do tipo TZIVoNFe"));
    TZIVoNFe Componente;
    // Set before Add, because a new document takes its model and environment from the
    // configuration at that moment.
    Componente.Configuracoes().Geral().SetModeloDF(moNFCe);
    Componente.Configuracoes().WebServices().SetAmbiente(taHomologacao);
    NotaFiscal& N = Componente.NotasFiscais().Add();
    EXPECT_EQ(N.NFe().Ide.modelo, 65);
    EXPECT_EQ(N.NFe().Ide.tpAmb, taHomologacao);
    EXPECT_EQ(N.NFe().Ide.verProc, QStringLiteral("ZIVoNFe"));
    EXPECT_EQ(N.NFe().Emit.EnderEmit.nro, QStringLiteral("SEM NUMERO"));
    EXPECT_EQ(ErroDe([&] { N.Imprimir(); }), QStringLiteral("Componente DANFE não associado."));
    // The list's PDF output needs the same associated component as the single document and fails
    // with the same text.
    EXPECT_EQ(ErroDe([&] { Componente.NotasFiscais().ImprimirPDF(); }),
              QStringLiteral("Componente DANFE não associado."));
}

TEST_F(TNotasFiscaisTeste, ListaGravaCadaNotaComSeuNomeEOTextoComCabecalho)
{
    TNotasFiscais& Lista = Componente->NotasFiscais();
    NovaNFCe();
    NotaFiscal& Segunda = NovaNFCe();
    // A different number gives a different key and so a different file name; otherwise the second
    // file would take the place of the first.
    Segunda.NFe().Ide.nNF = 1004;
    Lista.GerarNFe();
    const QString Destino = QDir(TesteAmbiente::PastaNova(QStringLiteral("lista"))).absolutePath();
    ASSERT_TRUE(Lista.GravarXML(Destino + u'/'));
    for (int i = 0; i < Lista.Count(); ++i) {
        EXPECT_EQ(Lista[i].NomeArq, Destino + u'/' + Lista[i].NumID() + QStringLiteral("-nfe.xml"));
        QFile Arquivo(Lista[i].NomeArq);
        ASSERT_TRUE(Arquivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(Arquivo.readAll(), Lista[i].XMLOriginal().toUtf8());
    }

    const QString Txt = Destino + QStringLiteral("/notas.txt");
    ASSERT_TRUE(Lista.GravarTXT(Txt));
    QFile Arquivo(Txt);
    ASSERT_TRUE(Arquivo.open(QIODevice::ReadOnly));
    // The header carries the number of documents in the list, here 2.
    EXPECT_TRUE(Arquivo.readAll().startsWith("NOTA FISCAL|2\r\n"));

    TZIVoNFe Vazio;
    // An empty list is reported by the result, without an error being raised.
    EXPECT_FALSE(Vazio.NotasFiscais().GravarTXT(Txt));
}

TEST_F(TNotasFiscaisTeste, EmailLevaOXMLComONomeDaChave)
{
    Componente->Configuracoes().Arquivos().Salvar = false;
    NotaFiscal& N = NovaNFCe();
    // The missing mail component is reported even though the document is not signed yet.
    EXPECT_EQ(ErroDe([&] { N.EnviarEmail(QStringLiteral("a@b.com"), QStringLiteral("NFC-e")); }),
              QStringLiteral("Componente ZIVoMail não associado"));
    TMailAnexos Mail;
    Componente->SetMAIL(&Mail);
    // Signing comes before sending, so the attachment compared below is the signed XML.
    N.Assinar();
    ASSERT_EQ(ErroDe([&] { N.EnviarEmail(QStringLiteral("a@b.com"), QStringLiteral("NFC-e")); }), SemErro);
    EXPECT_EQ(Mail.Para, QStringList{QStringLiteral("a@b.com")});
    ASSERT_EQ(Mail.Anexos.size(), 1);
    EXPECT_EQ(Mail.Anexos[0].first, N.NumID() + QStringLiteral("-nfe.xml"));
    // The attachment carries the same UTF-8 bytes as the document's own text, so its signature
    // stays valid for the receiver.
    EXPECT_EQ(Mail.Anexos[0].second, N.XMLOriginal().toUtf8());
}
