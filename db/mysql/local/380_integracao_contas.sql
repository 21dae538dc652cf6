-- A receivable waits for the integration thread while INTEGRA is 0.
ALTER TABLE CONTAS_PAGAR_RECEBER ADD INTEGRA INTEGER DEFAULT 0;
