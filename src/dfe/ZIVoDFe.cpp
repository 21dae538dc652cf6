/*
 * The common base of the document components is implemented here: it owns the configuration and
 * the SSL facade, saves XML files, reports errors, sends mail and resolves service addresses and
 * schema files. Addresses come from an INI text loaded on first use, where a service is looked up
 * by section and by the highest version not above the one wanted. Schema files are chosen from a
 * cached folder listing by the same version rule. Errors go to the log handler first and are
 * thrown only if it does not mark them as handled.
 */
#include "ZIVoDFe.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "IniFile.h"
#include "ZIVoMail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString DeclaracaoUTF8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The text without its tags: from '<' to the next '>'; a '<' met before that '>'
// starts the tag again there.
QString SemTags(const QString& Texto)
{
    // For "1 < 2 <b>x" the first '<' is followed by another before any '>', so "< 2 " is kept as
    // text, then "<b>" is dropped, giving "1 < 2 x".
    QString Resultado;
    qsizetype I = 0;
    const qsizetype N = Texto.size();
    while (I < N) {
        if (Texto[I] != u'<') {
            Resultado += Texto[I++];
            continue;
        }
        const qsizetype Fim = Texto.indexOf(u'>', I);
        // With no '>' left, nothing further can be a tag, so the rest is kept as it stands.
        if (Fim < 0) {
            Resultado += Texto.mid(I);
            break;
        }
        const qsizetype Outro = Texto.indexOf(u'<', I + 1);
        if (Outro >= 0 && Outro < Fim) {
            Resultado += Texto.mid(I, Outro - I);
            I = Outro;
            continue;
        }
        I = Fim + 1;
    }
    return Resultado;
}

// Two decimals are always written, because the keys and file names are matched as text: 4 becomes
// "4.00" and 3.1 becomes "3.10".
QString VersaoComPonto(double Versao) { return QString::number(Versao, 'f', 2); }

// The number of a version text ("3.10", "2.0"); 0 when it is none.
double NumeroVersao(const QString& Texto)
{
    bool Ok = false;
    const double V = Texto.trimmed().toDouble(&Ok);
    return Ok ? V : 0;
}

}  // namespace

TZIVoDFe::TZIVoDFe(QObject* AOwner) : QObject(AOwner)
{
    // The facade must exist before RecriarConfiguracoes, which copies the settings into it. At
    // this point virtual calls still reach this class's own versions, so a derived class with its
    // own configuration calls RecriarConfiguracoes again in its constructor.
    FSSL = std::make_unique<TDFeSSL>();
    RecriarConfiguracoes();
    FIniParams = std::make_unique<TIniFile>(TIniFile::DoTexto(QString()));
}

TZIVoDFe::~TZIVoDFe()
{
    // The configuration passes values to the facade: it goes first.
    FConfiguracoes.reset();
    FSSL.reset();
}

std::unique_ptr<TConfiguracoes> TZIVoDFe::CreateConfiguracoes() { return std::make_unique<TConfiguracoes>(this); }

void TZIVoDFe::RecriarConfiguracoes()
{
    // The new object is complete before it replaces the old one. The copy follows at once, so the
    // facade does not keep values of the configuration just destroyed.
    FConfiguracoes = CreateConfiguracoes();
    CopiaParaSSL();
}

void TZIVoDFe::CopiaParaSSL()
{
    // The whole set of certificate, proxy, time-out and library settings is pushed again,
    // overwriting what was set directly on the facade. The namespace comes from GetNameSpaceURI,
    // not from the configuration.
    TCertificadosConf& C = FConfiguracoes->Certificados();
    TWebServicesConf& W = FConfiguracoes->WebServices();
    TGeralConf& G = FConfiguracoes->Geral();
    FSSL->SetArquivoPFX(C.ArquivoPFX());
    FSSL->SetDadosPFX(C.DadosPFX());
    FSSL->NameSpaceURI = GetNameSpaceURI();
    FSSL->SetNumeroSerie(C.NumeroSerie());
    FSSL->SetSenha(C.Senha());
    FSSL->ProxyHost = W.ProxyHost();
    FSSL->ProxyPass = W.ProxyPass();
    FSSL->ProxyPort = W.ProxyPort();
    FSSL->ProxyUser = W.ProxyUser();
    FSSL->TimeOut = W.TimeOut();
    FSSL->TimeOutPorThread = W.TimeOutPorThread();
    FSSL->SetSSLCryptLib(G.SSLCryptLib());
    FSSL->SetSSLHttpLib(G.SSLHttpLib());
    FSSL->SetSSLXmlSignLib(G.SSLXmlSignLib());
}

// The signing hook lives in the facade alone; this pair only forwards it, so recreating the
// configuration does not lose it.
TDFeSSLAntesDeAssinar TZIVoDFe::OnAntesDeAssinar() const { return FSSL->AntesDeAssinar; }

void TZIVoDFe::SetOnAntesDeAssinar(const TDFeSSLAntesDeAssinar& Valor) { FSSL->AntesDeAssinar = Valor; }

QString TZIVoDFe::GetNomeModeloDFe() const { return QString(); }

QString TZIVoDFe::GetNameSpaceURI() const { return QString(); }

// --- Files, log and errors -----------------------------------------------------------

bool TZIVoDFe::Gravar(const QString& NomeArquivo, const QString& ConteudoXML, const QString& aPath,
                      bool ConteudoEhUTF8)
{
    (void)ConteudoEhUTF8;  // a text in memory is written as its UTF-8 bytes either way
    // toUtf8 has already settled the encoding, so true is passed and the byte version adds at most
    // the declaration.
    return Gravar(NomeArquivo, ConteudoXML.toUtf8(), aPath, true);
}

bool TZIVoDFe::Gravar(const QString& NomeArquivo, const QByteArray& ConteudoXML, const QString& aPath,
                      bool ConteudoEhUTF8)
{
    try {
        const QString Nome = ExtraiNomeArquivo(NomeArquivo);
        if (Nome.isEmpty())
            throw Exception(QStringLiteral("Nome de arquivo não informado"));

        // What precedes the file name is the folder. A folder given in NomeArquivo wins over
        // aPath, and PathSalvar is used only when both are empty.
        QString Pasta = NomeArquivo.left(NomeArquivo.size() - Nome.size());
        if (Pasta.isEmpty())
            Pasta = aPath;
        if (Pasta.isEmpty())
            Pasta = FConfiguracoes->Arquivos().PathSalvar();
        Pasta = IncluiDelimitador(Pasta);

        QByteArray XML = ConteudoXML;
        XML.replace("<-><->", "");
        const bool TemDeclaracao = XmlDeclaraUTF8(XML);
        // Content that already declares UTF-8 is written unchanged, whatever the flag says.
        // Without a declaration, bytes not flagged as UTF-8 are decoded from code page 1252 first,
        // so E3 becomes C3 A3; flagged bytes only get the declaration in front.
        if (!ConteudoEhUTF8 || TemDeclaracao) {
            if (!TemDeclaracao)
                XML = DeclaracaoUTF8.toUtf8() + DecodificaPagina(XML, 1252).toUtf8();
        } else {
            XML = DeclaracaoUTF8.toUtf8() + XML;
        }

        const QString Local = CaminhoLocal(Pasta);
        // A missing folder is created. A failure here is not tested, since opening the file then
        // fails and is reported below.
        QDir().mkpath(Local);
        QFile Arquivo(IncluiDelimitador(Local) + Nome);
        // An existing file of the same name is replaced. A short write counts as a failure, just
        // like a file that cannot be opened.
        if (!Arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || Arquivo.write(XML) != XML.size())
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + Pasta + Nome);
        return true;
    } catch (const Exception& E) {
        // This normally throws EZIVoDFeException, so false is returned only when the log handler
        // marked the error as handled.
        GerarException(QStringLiteral("Erro ao salvar."), &E);
        return false;
    }
}

void TZIVoDFe::FazerLog(const QString& Msg, bool& Tratado)
{
    // The flag is reset before the handler is asked, so without a handler, or with an empty
    // message, the result is "not handled".
    Tratado = false;
    if (!Msg.isEmpty() && OnGerarLog)
        OnGerarLog(Msg, Tratado);
}

void TZIVoDFe::GerarException(const QString& Msg, const std::exception* E)
{
    QString Texto = Msg;
    if (E) {
        // The program's own exceptions give their Message directly; for others what() is read as
        // UTF-8.
        const auto* Propria = dynamic_cast<const Exception*>(E);
        Texto += QStringLiteral("\r\n") + (Propria ? Propria->Message() : QString::fromUtf8(E->what()));
    }
    bool Tratado = false;
    FazerLog(QStringLiteral("ERRO: ") + Texto, Tratado);
    // A handler that sets Tratado makes this method return normally, so callers must be ready to
    // go on after it.
    if (!Tratado)
        throw EZIVoDFeException(Texto);
}

void TZIVoDFe::EnviarEmail(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem,
                           const QStringList& sCC, const QStringList& Anexos, QIODevice* StreamNFe,
                           const QString& NomeArq, const QStringList& sReplyTo)
{
    TZIVoMail* Mail = FMAIL;
    if (!Mail)
        throw EZIVoDFeException(QStringLiteral("Componente ZIVoMail não associado"));

    // The mail component is shared and may still hold the previous message, so it is emptied
    // before the new one is built.
    Mail->Clear();
    Mail->AddAddress(sPara);
    Mail->SetSubject(sAssunto);
    if (!sMensagem.isEmpty()) {
        Mail->SetBody(sMensagem);
        // The lines are joined before the tags are removed, so a tag that starts on one line and
        // ends on another disappears whole. The result is split back into lines for the plain-text
        // body.
        Mail->SetAltBody(SemTags(sMensagem.join(QStringLiteral("\r\n"))).split(QStringLiteral("\r\n")));
    }
    Mail->ClearAttachments();
    if (StreamNFe)
        Mail->AddAttachment(StreamNFe, NomeArq);
    for (const QString& Anexo : Anexos)
        Mail->AddAttachmentFile(Anexo);
    for (const QString& Copia : sCC)
        Mail->AddCC(Copia);
    for (const QString& Resposta : sReplyTo)
        Mail->AddReplyTo(Resposta);
    Mail->Send();
}

// --- URL table ------------------------------------------------------------------------

void TZIVoDFe::LerParamsIni(bool ApenasSeNecessario)
{
    // With true the table is parsed once and reused. With false it is built again from Params,
    // which is itself loaded only when empty, so changed Params take effect only through such a
    // call.
    if (ApenasSeNecessario && FIniParamsCarregado)
        return;
    TWebServicesConf& W = FConfiguracoes->WebServices();
    if (W.Params().isEmpty())
        W.LerParams();
    *FIniParams = TIniFile::DoTexto(W.Params().join(QStringLiteral("\r\n")));
    FIniParamsCarregado = true;
}

void TZIVoDFe::LerServicoChaveDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao,
                                       QString& URL)
{
    // Versao is both input and output: the highest version accepted goes in, and the version found
    // comes out, or 0 when only the key without a version is left. A missing section leaves Versao
    // as it was and URL empty.
    LerParamsIni(true);
    URL.clear();
    const double Desejada = Versao;
    if (!FIniParams->SectionExists(NomeSessao))
        return;

    const QString Prefixo = NomeServico.toUpper() + u'_';
    double Achada = Desejada;
    QString Chave = Prefixo + VersaoComPonto(Desejada);
    // The exact key is tried first. If it is absent or empty, the search below starts from 0.
    if (FIniParams->ReadString(NomeSessao, Chave).isEmpty())
        Achada = 0;
    if (Achada == 0) {
        for (const QString& K : FIniParams->ReadSection(NomeSessao)) {
            const QString Maiusc = K.toUpper();
            if (!Maiusc.startsWith(Prefixo))
                continue;
            const double Candidata = NumeroVersao(Maiusc.mid(Prefixo.size()));
            // The closest version from below wins: with 4.00 wanted and keys for 2.00, 3.10 and
            // 5.00, Achada goes to 2.00, then 3.10, and 5.00 is refused.
            if (Candidata > Achada && Candidata <= Desejada) {
                Achada = Candidata;
                Chave = K;
            }
        }
    }
    Versao = Achada;
    // With no versioned key, the bare service name is read. An empty URL tells the caller that
    // nothing was found.
    URL = FIniParams->ReadString(NomeSessao, Achada <= 0 ? NomeServico : Chave);
}

void TZIVoDFe::LerDeParams(const QString& NomeSessao, const QString& NomeServico, double& Versao, QString& Servico)
{
    // NomeSessao here is the section named by a "WSDL" or "SoapAction" entry, and the same version
    // search is applied inside it.
    LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, Servico);
}

void TZIVoDFe::LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TpcnTipoAmbiente TipoAmbiente,
                                  const QString& NomeServico, double& Versao, QString& URL, QString& Servico,
                                  QString& SoapAction)
{
    if (ModeloDFe.isEmpty())
        throw EZIVoDFeException(QStringLiteral("ModeloDFe não pode ser vazio"));
    if (UF.isEmpty())
        throw EZIVoDFeException(QStringLiteral("UF não pode ser vazia"));
    LerParamsIni(true);

    const QString Arquivo = FConfiguracoes->WebServices().ResourceName;
    // The section name joins model, state and environment, so "NFe", "SP" and homologation give
    // "NFe_SP_H".
    QString Sessao = ModeloDFe + u'_' + UF + u'_' + (TipoAmbiente == taHomologacao ? u'H' : u'P');
    double V = Versao;
    auto Busca = [&]() {
        // V is passed on from one search to the next: the version found for the URL becomes the
        // upper limit for the service, and that result the limit for the SOAP action.
        LerServicoChaveDeParams(Sessao, NomeServico, V, URL);
        LerDeParams(FIniParams->ReadString(Sessao, QStringLiteral("WSDL")), NomeServico, V, Servico);
        LerDeParams(FIniParams->ReadString(Sessao, QStringLiteral("SoapAction")), NomeServico, V, SoapAction);
    };
    Busca();

    QStringList Visitadas;
    while (URL.isEmpty()) {
        // A section may point to another through "Usar". If A points to B and B back to A, the
        // second visit to A stops here instead of looping for ever. Case is ignored, so a
        // different spelling of the same name is also caught.
        if (Visitadas.contains(Sessao, Qt::CaseInsensitive))
            throw EZIVoDFeException(QStringLiteral("Redirecionamento circular detectado: Sessão \"%1\" no arquivo \"%2\"")
                                        .arg(Sessao, Arquivo));
        Visitadas.append(Sessao);
        if (!FIniParams->SectionExists(Sessao))
            throw EZIVoDFeException(
                QStringLiteral("Sessão \"%1\", não encontrada no arquivo \"%2\"").arg(Sessao, Arquivo));
        const QString Usar = FIniParams->ReadString(Sessao, QStringLiteral("Usar"));
        if (Usar.isEmpty())
            throw EZIVoDFeException(
                QStringLiteral("URL para o serviço \"%1\" não encontrada na sessão \"%2\" no arquivo \"%3\"")
                    .arg(NomeServico, Sessao, Arquivo));
        Sessao = Usar;
        // The failed search may have lowered V, so each new section starts again from the version
        // the caller asked for.
        V = Versao;
        Busca();
    }

    const QString Schema = GetSchemaName(NomeServico);
    if (!Schema.isEmpty()) {
        // The schema search starts from the version requested, not from the one found for the URL,
        // and its result takes precedence. With 4.00 requested, an address at 3.10 and a schema at
        // 4.00, the caller gets 4.00.
        double VersaoSchema = Versao;
        AchaArquivoSchema(Schema, VersaoSchema);
        if (VersaoSchema > 0)
            V = VersaoSchema;
    }
    // When neither the address nor a schema gives a version, the caller's own value stays.
    if (V > 0)
        Versao = V;
}

void TZIVoDFe::LerServicoDeParams(const QString& ModeloDFe, const QString& UF, TpcnTipoAmbiente TipoAmbiente,
                                  const QString& NomeServico, double& Versao, QString& URL)
{
    QString Servico, SoapAction;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL, Servico, SoapAction);
}

double TZIVoDFe::LerVersaoDeParams(const QString& ModeloDFe, const QString& UF, TpcnTipoAmbiente TipoAmbiente,
                                   const QString& NomeServico, double VersaoBase)
{
    // The base version acts as the upper limit and comes back unchanged when no version is found.
    // A service without an address raises an exception instead.
    double Versao = VersaoBase;
    QString URL;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL);
    return Versao;
}

QString TZIVoDFe::LerURLDeParams(const QString& ModeloDFe, const QString& UF, TpcnTipoAmbiente TipoAmbiente,
                                 const QString& NomeServico, double VersaoBase)
{
    double Versao = VersaoBase;
    QString URL;
    LerServicoDeParams(ModeloDFe, UF, TipoAmbiente, NomeServico, Versao, URL);
    return URL;
}

// --- Schema files ----------------------------------------------------------------------

QString TZIVoDFe::GetSchemaName(const QString& NomeServico) const
{
    (void)NomeServico;
    // An empty name makes LerServicoDeParams skip the schema search, so no schema folder is needed
    // in that case.
    return QString();
}

QString TZIVoDFe::ExtrairVersaoSchema(const QString& NomeArquivo) const
{
    // The version is what stands between the separator and ".xsd". Without a separator the text is
    // empty, which VersaoSchemaStrToDouble turns into 0.
    const qsizetype P = NomeArquivo.indexOf(FSeparadorSchema);
    if (P < 0)
        return QString();
    const qsizetype Inicio = P + FSeparadorSchema.size();
    const qsizetype Fim = NomeArquivo.indexOf(QStringLiteral(".xsd"), Inicio, Qt::CaseInsensitive);
    return Fim < 0 ? NomeArquivo.mid(Inicio) : NomeArquivo.mid(Inicio, Fim - Inicio);
}

QString TZIVoDFe::VersaoSchemaDoubleToStr(double Versao) const
{
    return Versao <= 0 ? QString() : VersaoComPonto(Versao);
}

double TZIVoDFe::VersaoSchemaStrToDouble(const QString& VersaoStr) const { return NumeroVersao(VersaoStr); }

QString TZIVoDFe::AchaArquivoSchema(const QString& NomeSchema, double& Versao)
{
    if (NomeSchema.isEmpty())
        return QString();

    const QString Pasta = FConfiguracoes->Arquivos().PathSchemas();
    // The listing is kept until PathSchemas changes, so files added to the same folder later are
    // not seen while the list holds entries. An empty list is read again on each call.
    if (Pasta != FPathListaDeArquivos) {
        FListaDeArquivos.clear();
        FPathListaDeArquivos = Pasta;
    }
    if (FListaDeArquivos.isEmpty()) {
        const QStringList Nomes = QDir(CaminhoLocal(Pasta)).entryList(QDir::Files, QDir::Name);
        for (const QString& Nome : Nomes)
            if (Nome.endsWith(QStringLiteral(".xsd"), Qt::CaseInsensitive))
                FListaDeArquivos.append(Nome);
        FListaDeArquivos.sort();
        if (FListaDeArquivos.isEmpty())
            throw EZIVoDFeException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n") + Pasta);
    }

    const double Desejada = Versao;
    // A version of 0 asks for the file without a version in its name.
    const QString Desejado = Desejada != 0
                                 ? NomeSchema + FSeparadorSchema + VersaoSchemaDoubleToStr(Desejada) + QStringLiteral(".xsd")
                                 : NomeSchema + QStringLiteral(".xsd");
    QString Arquivo;
    double Achada = 0;
    for (const QString& Nome : FListaDeArquivos) {
        if (Nome.compare(Desejado, Qt::CaseInsensitive) == 0) {
            Arquivo = Nome;
            Achada = Desejada;
            break;
        }
    }
    if (Arquivo.isEmpty() && Desejada > 0) {
        // The published names are in lower case while services ask in mixed case.
        const QString Prefixo = NomeSchema + FSeparadorSchema;
        for (const QString& Nome : FListaDeArquivos) {
            if (!Nome.startsWith(Prefixo, Qt::CaseInsensitive))
                continue;
            const double V = VersaoSchemaStrToDouble(ExtrairVersaoSchema(Nome));
            // A suffix that is no number gives V = 0 and is skipped. With 3.10 wanted and files
            // for 2.00, 3.00 and 4.00, the one for 3.00 is taken.
            if (V > 0 && V <= Desejada && V > Achada) {
                Achada = V;
                Arquivo = Nome;
            }
        }
    }
    // Versao becomes 0 when no file fits, which the caller reads as "no schema version". The
    // folder is put before the name as it stands, so PathSchemas has to end in its delimiter.
    Versao = Achada;
    return Arquivo.isEmpty() ? QString() : Pasta + Arquivo;
}
