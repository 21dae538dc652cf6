#pragma once

#include "ConfiguracaoVO.h"

#include <QList>
#include <QString>
#include <optional>

enum TZIVoBALModelo : int;

// The terminal's configuration row (ECF_CONFIGURACAO, with its resolution and
// fiscal printer): reading, the stock-update stamp, the last deletion, the
// back-office load record and the export to the back office. Every call runs its
// own queries on FDataModule->Conexao().
class TConfiguracaoController {
public:
    // The configuration of the first row of the join of ECF_CONFIGURACAO with
    // ECF_RESOLUCAO and ECF_IMPRESSORA, the packed texts unpacked with their
    // defaults; IdEmpresa is FDataModule->EmpresaID. No row: zeros and empty texts
    // throughout. Raises Exception "Ocorreu um erro ao tentar ler as
    // configurações" on any error.
    static TConfiguracaoVO PegaConfiguracao();
    // Unpacks ConfiguracaoBalanca, ParametrosDiversos and IndiceGerencial of Configuracao
    // into their members: "|"-terminated fields, a missing or non-numeric integer
    // field taking its default (TimerIntegracao 8, DavEmitidos 8, the rest 0).
    static void DesempacotaConfiguracao(TConfiguracaoVO& Configuracao);
    // The checkout scales the settings screen lists, in the order whose position the
    // first field of CONFIGURACAO_BALANCA stores (BalancaModelo): "Nenhuma", "Filizola",
    // "Toledo", "Toledo2180", "Urano", "LucasTec".
    static QStringList BalancasConfiguraveis();
    // The scale driver that a stored position runs; balNenhum for 0 and for a position
    // the list does not have.
    static TZIVoBALModelo ModeloBalanca(int Posicao);

    // The control positions of the configured resolution, in ID order; nothing on error.
    static std::optional<QList<TPosicaoComponentesVO>> VerificaPosicaoTamanho();
    // DATA_ATUALIZACAO_ESTOQUE of the first row as "YYYY-MM-DD"; "2000-01-01" when
    // there is no row or on any error.
    static QString ConsultaDataAtualizacaoEstoque();
    // The stock-update stamp: gIdImpressora becomes the ECF_IMPRESSORA id of the
    // printer's serial number (FDataModule->ECFNumSerie; 0 when no row has it), and
    // every configuration row gets that serial, that id, the date (DataAtualizacao,
    // "YYYY-MM-DD"), INCREMENT -1 and HORA_AT: the time of the last Redução Z when
    // gFlagReducaoZ is "S", else gHoraUltimoRelatorio; gConfiguracao's
    // DataAtualizacaoEstoque and HoraAtualizacaoEstoque take them. False, with nothing changed
    // (gIdImpressora included) and the failure logged, when the printer or its row
    // cannot be read; false also when the update fails.
    static bool GravaDataAtulaizacaoEstoque(const QString& DataAtualizacao);
    // ULTIMA_EXCLUSAO and INCREMENT -1 on every row; errors are swallowed.
    static void GravaUltimaExclusao(int UltimaExclusao);
    // True when a row with that ID exists; false when not or on error.
    static bool ConsultaIdConfiguracao(int Id);
    // Stores a "CONFIGURACAO" load record of 38 fields (GravaRegistroCarga); the last
    // two go to SINCRONIZADO and DATA_ATUALIZACAO_ESTOQUE on both engines. A record whose
    // printer, scale or serial reader port TZIVoDevice::RecusaPortaExterna refuses is
    // refused with that reason.
    static bool GravaCargaConfiguracao(const QString& vTupla);
    // Appends the export lines of ECF_RESOLUCAO, ECF_POSICAO_COMPONENTES,
    // ECF_IMPRESSORA and ECF_CONFIGURACAO to "Script/Config.txt" of the program folder
    // (Windows-1252, CR LF) and hands the file to FCaixa->ExportaParaRetaguarda
    // ("Config.txt", 3). When a table cannot be read or the file cannot be written,
    // the file is left as it was, the error is shown and nothing is exported: false.
    static bool IntegracaoConfiguracao();
};
