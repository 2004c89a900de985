// The modal dialog panel (Smart Rounding): shows the dialog's settings; Preview, OK and Cancel send them back
// with the dialog's phase (2 preview, 1 OK, 0 cancel).
'use strict';

(() => {
  const P = CurvicraftPanel;
  const HEADER = new Set(['dialog_index', 'contents']);
  const TITLES = { 0: 'Smart Rounding', 1: 'Smart Rounding (Selected Corners)', 2: 'Smart Rounding (Effect)' };
  const PHASE_OK = 1;
  const PHASE_CANCEL = 0;
  const PHASE_PREVIEW = 2;

  const ranges = {};          // dialog index -> {min, max}
  let dialogIndex = null;
  let done = false;           // OK or Cancel sent: nothing more until the plug-in sends settings again

  const preview = document.getElementById('preview');
  const ok = document.getElementById('ok');
  const cancel = document.getElementById('cancel');
  const form = new P.SettingsForm(document.getElementById('fields'), {
    skip: ['preview'],
    onEdit: () => { if (preview.checked) update(PHASE_PREVIEW); },
  });

  // The panels send the index element spelled "dailog_index"; the plug-in reads exactly that name.
  function update(phase) {
    if (dialogIndex === null || done)
      return;
    const settings = form.text() + `<preview>${preview.checked ? 1 : 0}</preview>`;
    form.sent();
    P.raise('CurvicraftDialog_UpdateClicked',
      `<payload><dailog_index>${dialogIndex}</dailog_index><phase>${phase}</phase>${settings}</payload>`);
    if (phase !== PHASE_PREVIEW)
      finish();
  }

  function finish() {
    done = true;
    ok.disabled = cancel.disabled = preview.disabled = true;
  }

  function setEnabled() {
    done = false;
    ok.disabled = cancel.disabled = preview.disabled = false;
  }

  function values(elements) {
    return Object.fromEntries(elements.filter(([tag]) => !HEADER.has(tag)));
  }

  P.listen((message) => {
    if (message.kind === 'close') {
      // The studio's close box: the dialog is dismissed as by its own close control.
      if (!done) {
        P.raise('CurvicraftDialog_Closed',
          `<payload><dailog_index>${dialogIndex ?? 0}</dailog_index><phase>${PHASE_CANCEL}</phase></payload>`);
        finish();
      }
      return;
    }
    if (message.kind !== 'event' || !String(message.type).endsWith('CurvicraftDialog_UpdatePanelSettings'))
      return;
    const { elements, map } = P.parsePayload(message.payload);
    const index = map.dialog_index !== undefined ? Number(map.dialog_index) : null;
    if (map.contents === 'close' || message.command === 'CloseUI') {
      form.clear('The dialog is closed.');
      finish();
      return;
    }
    if (index === null || Number.isNaN(index))
      return;
    if (map.contents === 'min_values') {
      ranges[index] = { min: values(elements), max: {} };
    } else if (map.contents === 'max_values') {
      (ranges[index] || (ranges[index] = { min: {}, max: {} })).max = values(elements);
    } else if (map.contents === 'params') {
      dialogIndex = index;
      const title = TITLES[index] || 'Curvicraft';
      window.parent.postMessage({ kind: 'title', text: title }, location.origin);
      const shown = elements.filter(([tag]) => !HEADER.has(tag));
      form.show(index, shown, ranges[index] || null);
      if ('preview' in map)
        preview.checked = !(map.preview === '0' || map.preview === '' || map.preview === 'false');
      setEnabled();
      const first = document.querySelector('#fields input, #fields select');
      if (first && !document.activeElement?.closest('#fields'))
        first.focus();
    }
  });

  preview.addEventListener('change', () => update(PHASE_PREVIEW));
  ok.addEventListener('click', () => update(PHASE_OK));
  cancel.addEventListener('click', () => update(PHASE_CANCEL));
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && !e.defaultPrevented) {
      e.preventDefault();
      update(PHASE_CANCEL);
    }
  });

  P.panelMenu(document.getElementById('menu-button'), document.getElementById('menu'), (id) => {
    P.raise('CurvicraftDialog_PanelMenuSelect', `<payload><menu_id>${id}</menu_id></payload>`);
  });

  // Until the plug-in sends settings there is nothing to confirm.
  ok.disabled = preview.disabled = true;
  window.addEventListener('load', () => P.raise('CurvicraftDialog_PanelReady', ''));
})();
