-- The fiscal operation codes loaded from the back office ("CFOP" load records): each
-- row's description and where it applies. A manual invoice item refers to a row by ID.
ALTER TABLE CFOP
  ADD DESCRICAO VARCHAR(250),
  ADD APLICACAO VARCHAR(250);
