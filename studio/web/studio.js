// Curvicraft Studio: the page of `curvicraft serve`. Every action becomes a session command sent to the host;
// the page only draws what the host's state says and forwards panel events between the host and the panel frames.
'use strict';

(() => {
  const TOKEN = new URLSearchParams(location.search).get('token') || '';
  const TOKEN_HEADER = 'X-Curvicraft-Token';
  const POLL_MS = 1000;
  const MOVE_INTERVAL_MS = 40;
  const SVG_NS = 'http://www.w3.org/2000/svg';

  // The three panels: which frame shows an extension, and which events belong to it.
  const PANELS = {
    Curvicraft_Tool_UI: { key: 'tool', src: 'panels/tool.html', marker: 'CurvicraftTool_', host: 'tool-frame-host',
      shell: 'tool-frame-host', title: 'Tool options' },
    Curvicraft_Dialog_UI: { key: 'dialog', src: 'panels/dialog.html', marker: 'CurvicraftDialog_', host: 'dialog-frame-host',
      shell: 'dialog-overlay', title: 'Smart Rounding dialog' },
    Curvicraft_Utils_UI: { key: 'utils', src: 'panels/utils.html', marker: 'CurvicraftUtils_', host: 'about-frame-host',
      shell: 'about-overlay', title: 'About Curvicraft' },
  };

  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const stage = $('stage');

  let state = null;          // the host's last state
  let since = 0;             // largest sequence number seen
  let eventSeq = 0;          // largest panel event forwarded
  let lineSeq = 0;           // largest host line shown
  let view = { zoom: 1, left: 0, top: 0 };  // what the canvas shows; the host follows through zoom/view
  let viewSent = null;       // the view last handed to the queue
  let viewTimer = 0;
  let fitted = false;
  let selectMode = true;     // no plug-in tool in use: clicks select paths
  const panels = {};         // extension id -> {frame, ready, pending, running}

  // ---- Requests ---------------------------------------------------------------------------------------------

  async function request(method, path, body, headers = {}) {
    const response = await fetch(path, { method, body, headers: { [TOKEN_HEADER]: TOKEN, ...headers } });
    let json = null;
    try { json = await response.json(); } catch { json = null; }
    return { status: response.status, json };
  }

  // One request in flight. Moves, drags and view changes coalesce to their latest values while they wait;
  // presses, releases and every other command keep their place in the queue.
  const queue = [];
  let inFlight = false;
  let sending = null;         // the command in flight
  let gesture = 0;            // id of the current press, so a refused press drops its drags and release
  const refusedGestures = new Set();

  const COALESCE = new Set(['move', 'drag', 'view', 'zoom']);

  function send(command, args = [], extra = {}) {
    const item = { command, args: args.map(String), ...extra };
    const last = queue[queue.length - 1];
    if (last && COALESCE.has(command) && last.command === command && last.gesture === item.gesture)
      queue[queue.length - 1] = item;
    else
      queue.push(item);
    pump();
  }

  async function pump() {
    if (inFlight || !queue.length)
      return;
    const item = queue.shift();
    if (item.gesture && refusedGestures.has(item.gesture)) {
      pump();
      return;
    }
    inFlight = true;
    sending = item.command;
    try {
      const answer = await request('POST', `/api/command?since=${since}`,
        JSON.stringify({ command: item.command, args: item.args }), { 'Content-Type': 'application/json' });
      if (answer.json && answer.json.state)
        applyState(answer.json.state);
      if (answer.status !== 200) {
        if (item.command === 'press' && item.gesture)
          refusedGestures.add(item.gesture);
        const message = (answer.json && answer.json.error) || `${item.command}: error ${answer.status}`;
        showStatus(message, 'error');
      }
    } catch (err) {
      showStatus(`The studio server does not answer (${err.message}).`, 'error');
    } finally {
      inFlight = false;
      sending = null;
      if (queue.length)
        pump();
    }
  }

  async function poll() {
    if (inFlight || queue.length || document.hidden)
      return;
    inFlight = true;
    try {
      const answer = await request('GET', `/api/state?since=${since}`);
      if (answer.status === 200 && answer.json)
        applyState(answer.json);
      else if (answer.status === 403)
        showStatus('This page has no valid token: open the address that `curvicraft serve` printed.', 'error');
    } catch {
      // The next poll tries again; the server may be restarting.
    } finally {
      inFlight = false;
      if (queue.length)
        pump();
    }
  }

  // ---- State ------------------------------------------------------------------------------------------------

  function applyState(next) {
    const first = state === null;
    const previousTool = state && state.selectedTool;
    state = next;
    if (typeof next.seq === 'number')
      since = Math.max(since, next.seq);

    if (first) {
      // What happened before the page loaded is history: panels ask for fresh settings when they load.
      for (const e of next.events || []) eventSeq = Math.max(eventSeq, e.seq);
      for (const l of next.lines || []) lineSeq = Math.max(lineSeq, l.seq);
    }
    if (!viewPending() && next.view) {
      view = { zoom: next.view.zoom, left: next.view.left, top: next.view.top };
      viewSent = { ...view };
    }

    // The page's selection mode follows the host only when the host itself drops its tool (an answer that left
    // before a tool was picked must not undo the pick).
    if (first)
      selectMode = !next.selectedTool;
    else if (!next.selectedTool && previousTool && !queue.some((q) => q.command === 'tool') && sending !== 'tool')
      selectMode = true;

    updateExtensions(next.extensions || {});
    forwardEvents(next.events || []);
    showLines(next.lines || []);
    renderChrome();
    render();

    if (first && !fitted && next.document) {
      fitted = true;
      fitPage();
    }
  }

  function viewPending() {
    return viewTimer !== 0 || queue.some((q) => q.command === 'view' || q.command === 'zoom');
  }

  // ---- Panels -----------------------------------------------------------------------------------------------

  function panelFor(type) {
    for (const [id, p] of Object.entries(PANELS))
      if (type.includes(p.marker))
        return id;
    return null;
  }

  function updateExtensions(extensions) {
    for (const [id, info] of Object.entries(PANELS)) {
      const running = !!extensions[id];
      const panel = panels[id] || (panels[id] = { frame: null, ready: false, pending: [], running: false });
      if (running && !panel.running)
        loadPanel(id);
      else if (!running && panel.running)
        unloadPanel(id);
      panel.running = running;
      $(info.shell).hidden = !running;
    }
    $('tool-dock-empty').hidden = !!extensions.Curvicraft_Tool_UI;
  }

  function loadPanel(id) {
    const info = PANELS[id];
    const panel = panels[id];
    const host = $(info.host);
    host.replaceChildren();
    const frame = document.createElement('iframe');
    frame.src = info.src;
    frame.title = info.title;
    frame.className = `panel-frame panel-${info.key}`;
    frame.addEventListener('load', () => { if (panel.frame === frame) flushPanel(id); });
    panel.frame = frame;
    panel.ready = false;
    panel.pending = [];
    host.append(frame);
  }

  function unloadPanel(id) {
    const panel = panels[id];
    $(PANELS[id].host).replaceChildren();
    panel.frame = null;
    panel.ready = false;
    panel.pending = [];
  }

  function flushPanel(id) {
    const panel = panels[id];
    if (!panel.frame || !panel.frame.contentWindow)
      return;
    panel.ready = true;
    const pending = panel.pending;
    panel.pending = [];
    for (const message of pending)
      panel.frame.contentWindow.postMessage(message, location.origin);
  }

  function forwardEvents(events) {
    const fresh = events.filter((e) => e.seq > eventSeq).sort((a, b) => a.seq - b.seq);
    for (const e of fresh) {
      eventSeq = e.seq;
      const id = panelFor(e.type || '');
      if (!id)
        continue;
      const panel = panels[id];
      if (!panel || !panel.frame)
        continue;
      const message = { kind: 'event', type: e.type, command: e.command, payload: e.payload };
      if (panel.ready)
        panel.frame.contentWindow.postMessage(message, location.origin);
      else
        panel.pending.push(message);
    }
  }

  window.addEventListener('message', (event) => {
    if (event.origin !== location.origin || !event.data || typeof event.data !== 'object')
      return;
    const id = Object.keys(panels).find((k) => panels[k].frame && panels[k].frame.contentWindow === event.source);
    if (!id)
      return;
    const { kind, type, payload } = event.data;
    if (kind === 'title' && id === 'Curvicraft_Dialog_UI' && typeof event.data.text === 'string') {
      $('dialog-title').textContent = event.data.text;
    } else if (kind === 'raise' && typeof type === 'string') {
      if (!panels[id].ready)
        flushPanel(id);
      send('panel', [type, typeof payload === 'string' ? payload : '']);
    }
  });

  // The overlay's close box asks the panel to close itself, as its own close control would; a panel that has not
  // loaded yet is closed on its behalf.
  function closeOverlay(id, fallbackType, fallbackPayload) {
    const panel = panels[id];
    if (panel && panel.frame && panel.ready)
      panel.frame.contentWindow.postMessage({ kind: 'close' }, location.origin);
    else
      send('panel', [fallbackType, fallbackPayload]);
  }

  $('dialog-close').addEventListener('click', () => closeOverlay('Curvicraft_Dialog_UI',
    'com.adobe.csxs.events.CurvicraftDialog_Closed', '<payload><phase>0</phase></payload>'));
  $('about-close').addEventListener('click', () => closeOverlay('Curvicraft_Utils_UI',
    'com.adobe.csxs.events.CurvicraftUtils_UpdateClicked', '<payload><dailog_index>0</dailog_index><phase>1</phase></payload>'));

  // ---- Status line ------------------------------------------------------------------------------------------

  function showStatus(text, kind = 'info', link = null) {
    const status = $('status');
    status.replaceChildren();
    status.className = `status ${kind}`;
    const span = document.createElement('span');
    span.textContent = text;
    status.append(span);
    if (link) {
      const a = document.createElement('a');
      a.href = link;
      a.target = '_blank';
      a.rel = 'noopener noreferrer';
      a.textContent = link;
      status.append(' ', a);
    }
  }

  function showLines(lines) {
    const fresh = lines.filter((l) => l.seq > lineSeq).sort((a, b) => a.seq - b.seq);
    for (const line of fresh) {
      lineSeq = line.seq;
      const text = line.text || '';
      const space = text.indexOf(' ');
      const word = space < 0 ? text : text.slice(0, space);
      // Host lines escape line breaks: the first line is the message, the rest (an error code) follows it.
      const parts = (space < 0 ? '' : text.slice(space + 1)).split('\\n').map((t) => t.trim()).filter(Boolean);
      const rest = parts.length > 1 ? `${parts[0]} (${parts.slice(1).join(', ')})` : (parts[0] || '');
      if (word === 'alert' || word === 'effect-error')
        showStatus(rest, 'error');
      else if (word === 'confirm')
        showStatus(rest, 'info');
      else if (word === 'open-url')
        showStatus('Link:', 'info', rest);
    }
  }

  // ---- Top bar, palette, menus ------------------------------------------------------------------------------

  function renderChrome() {
    const doc = state.document;
    $('file-name').textContent = state.name || state.file || 'Untitled';
    $('save-button').hidden = !state.file;
    $('undo-button').disabled = !state.canUndo;
    $('redo-button').disabled = !state.canRedo;
    for (const id of ['download-svg', 'download-json', 'select-all', 'select-none', 'zoom-in', 'zoom-out', 'zoom-fit'])
      $(id).disabled = !doc;
    const units = $('units-select');
    units.disabled = !doc;
    if (doc && doc.units && document.activeElement !== units)
      units.value = doc.units;
    renderPalette();
    renderMenus();
    const tool = selectMode ? null : state.selectedTool;
    $('tool-status').textContent = tool ? tool : 'Selection';
    $('tool-dock-title').textContent = state.selectedTool ? `${state.selectedTool} options` : 'Tool options';
  }

  let paletteKey = '';

  function renderPalette() {
    const tools = state.tools || [];
    const key = JSON.stringify(tools.map((t) => [t.title, t.toolset, t.group, t.icon, t.tooltip]));
    const palette = $('palette');
    if (key !== paletteKey) {
      paletteKey = key;
      palette.replaceChildren();

      const selectSet = document.createElement('div');
      selectSet.className = 'toolset';
      selectSet.append(toolButton({ title: 'Selection', tooltip: 'Selection: click a path to select it' }, true));
      palette.append(selectSet);

      // Groups keep the order of their first tool; toolsets within a group likewise.
      const groups = new Map();
      for (const tool of tools) {
        const group = tool.group || '';
        if (!groups.has(group)) groups.set(group, new Map());
        const sets = groups.get(group);
        const set = tool.toolset || tool.title;
        if (!sets.has(set)) sets.set(set, []);
        sets.get(set).push(tool);
      }
      for (const sets of groups.values()) {
        for (const [name, members] of sets) {
          const set = document.createElement('div');
          set.className = 'toolset';
          set.setAttribute('role', 'group');
          set.setAttribute('aria-label', name);
          for (const tool of members)
            set.append(toolButton(tool, false));
          palette.append(set);
        }
      }
    }
    const active = selectMode ? null : state.selectedTool;
    for (const button of palette.querySelectorAll('button')) {
      const on = button.dataset.mode === 'select' ? active === null : button.dataset.tool === active;
      button.classList.toggle('active', on);
      button.setAttribute('aria-pressed', on ? 'true' : 'false');
    }
  }

  function toolButton(tool, isSelect) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'tool';
    button.setAttribute('aria-label', tool.title);
    button.title = tool.tooltip || tool.title;
    if (isSelect)
      button.dataset.mode = 'select';
    else
      button.dataset.tool = tool.title;
    button.innerHTML = isSelect ? SELECT_ICON : toolIcon(tool);
    button.addEventListener('click', () => {
      if (isSelect) {
        // The host's own tool: the plug-in's tool is deselected and its panel closes.
        selectMode = true;
        if (state && state.selectedTool)
          send('tool', ['none']);
        renderChrome();
        render();
        return;
      }
      selectMode = false;
      if (state && state.selectedTool === tool.title) {
        renderChrome();
        render();
        return;
      }
      send('tool', [tool.title]);
    });
    return button;
  }

  let menuKey = '';

  function renderMenus() {
    const menus = state.menus || [];
    const key = JSON.stringify(menus);
    if (key === menuKey)
      return;
    menuKey = key;
    const filters = menus.filter((m) => m.kind !== 'effect');
    const effects = menus.filter((m) => m.kind === 'effect');
    fillMenu($('filter-menu'), filters, (m) => send('menu', [m.title]), 'menu');
    fillMenu($('effect-menu'), effects, (m) => send('effect', ['apply', m.title]), 'effect');
    $('filter-menu-button').hidden = filters.length === 0;
    $('effect-menu-button').hidden = effects.length === 0;
  }

  function fillMenu(menu, items, action, attribute) {
    menu.replaceChildren();
    let group = null;
    for (const m of items) {
      if (m.group && m.group !== group) {
        group = m.group;
        const heading = document.createElement('div');
        heading.className = 'menu-heading';
        heading.setAttribute('role', 'presentation');
        heading.textContent = group;
        menu.append(heading);
      }
      const item = document.createElement('button');
      item.type = 'button';
      item.className = 'menu-item';
      item.setAttribute('role', 'menuitem');
      item.dataset[attribute] = m.title;
      item.textContent = m.title;
      item.tabIndex = -1;
      item.addEventListener('click', () => {
        closeMenus();
        action(m);
      });
      menu.append(item);
    }
  }

  function openMenu(button, menu) {
    const open = menu.hidden;
    closeMenus();
    if (!open)
      return;
    menu.hidden = false;
    button.setAttribute('aria-expanded', 'true');
    const first = menu.querySelector('[role="menuitem"]');
    if (first) first.focus();
  }

  function closeMenus() {
    for (const [b, m] of [['filter-menu-button', 'filter-menu'], ['effect-menu-button', 'effect-menu']]) {
      $(m).hidden = true;
      $(b).setAttribute('aria-expanded', 'false');
    }
  }

  for (const [b, m] of [['filter-menu-button', 'filter-menu'], ['effect-menu-button', 'effect-menu']]) {
    $(b).addEventListener('click', (e) => { e.stopPropagation(); openMenu($(b), $(m)); });
    $(m).addEventListener('keydown', (e) => {
      const items = [...$(m).querySelectorAll('[role="menuitem"]')];
      const at = items.indexOf(document.activeElement);
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        const step = e.key === 'ArrowDown' ? 1 : -1;
        items[(at + step + items.length) % items.length]?.focus();
      } else if (e.key === 'Escape') {
        closeMenus();
        $(b).focus();
      }
    });
  }
  document.addEventListener('click', (e) => { if (!e.target.closest('.menu-wrap')) closeMenus(); });

  // ---- File commands ----------------------------------------------------------------------------------------

  $('open-button').addEventListener('click', () => $('open-input').click());
  $('open-input').addEventListener('change', async () => {
    const file = $('open-input').files[0];
    $('open-input').value = '';
    if (!file)
      return;
    try {
      const bytes = await file.arrayBuffer();
      const answer = await request('POST', `/api/open?name=${encodeURIComponent(file.name)}`, bytes,
        { 'Content-Type': 'application/octet-stream' });
      if (answer.status === 200 && answer.json) {
        fitted = false;
        applyState(answer.json.state || answer.json);
        fitPage();
        fitted = true;
        showStatus(`Opened ${file.name}.`);
      } else {
        showStatus((answer.json && answer.json.error) || `Cannot open ${file.name} (error ${answer.status}).`, 'error');
      }
    } catch (err) {
      showStatus(`Cannot open ${file.name}: ${err.message}`, 'error');
    }
  });

  async function save() {
    if (!state || !state.file)
      return;
    try {
      const answer = await request('POST', '/api/save');
      if (answer.status === 200 && answer.json && answer.json.ok)
        showStatus(`Saved ${answer.json.file || state.file}.`);
      else
        showStatus((answer.json && answer.json.error) || `Save failed (error ${answer.status}).`, 'error');
    } catch (err) {
      showStatus(`Save failed: ${err.message}`, 'error');
    }
  }

  function download(format) {
    const a = document.createElement('a');
    a.href = `/api/save?format=${format}&token=${encodeURIComponent(TOKEN)}`;
    a.download = '';
    document.body.append(a);
    a.click();
    a.remove();
  }

  $('save-button').addEventListener('click', save);
  $('download-svg').addEventListener('click', () => download('svg'));
  $('download-json').addEventListener('click', () => download('json'));
  $('undo-button').addEventListener('click', () => send('undo'));
  $('redo-button').addEventListener('click', () => send('redo'));
  $('select-all').addEventListener('click', () => send('select', ['all']));
  $('select-none').addEventListener('click', () => send('select', ['none']));
  $('units-select').addEventListener('change', () => send('units', [$('units-select').value]));
  $('zoom-in').addEventListener('click', () => zoomBy(1.25));
  $('zoom-out').addEventListener('click', () => zoomBy(1 / 1.25));
  $('zoom-fit').addEventListener('click', fitPage);

  // ---- View -------------------------------------------------------------------------------------------------

  const MIN_ZOOM = 0.01;
  const MAX_ZOOM = 640;

  function stageSize() {
    const r = canvas.getBoundingClientRect();
    return { w: Math.max(1, r.width), h: Math.max(1, r.height) };
  }

  function setView(next) {
    // The numbers shown are exactly the numbers the host gets.
    view = { zoom: Number(fmt(next.zoom, 6)), left: round4(next.left), top: round4(next.top) };
    render();
    $('zoom-level').textContent = `${Math.round(view.zoom * 1000) / 10}%`;
    // The host's view follows shortly after; tool commands flush it first so that they hit-test in the same view.
    if (!viewTimer)
      viewTimer = setTimeout(syncView, 60);
  }

  function syncView() {
    clearTimeout(viewTimer);
    viewTimer = 0;
    if (!state || !state.document)
      return;
    const v = view;
    if (!viewSent || viewSent.zoom !== v.zoom)
      send('zoom', [fmt(v.zoom, 6)]);
    if (!viewSent || viewSent.left !== v.left || viewSent.top !== v.top || viewSent.zoom !== v.zoom)
      send('view', [fmt(v.left), fmt(v.top)]);
    viewSent = { ...v };
  }

  function zoomAt(factor, vx, vy) {
    const zoom = clamp(view.zoom * factor, MIN_ZOOM, MAX_ZOOM);
    const x = view.left + vx / view.zoom;
    const y = view.top - vy / view.zoom;
    setView({ zoom, left: x - vx / zoom, top: y + vy / zoom });
  }

  function zoomBy(factor) {
    const { w, h } = stageSize();
    zoomAt(factor, w / 2, h / 2);
  }

  function fitPage() {
    if (!state || !state.document)
      return;
    const { w, h } = stageSize();
    const pw = state.document.width || 612;
    const ph = state.document.height || 792;
    const zoom = clamp(Math.min((w - 48) / pw, (h - 48) / ph), MIN_ZOOM, MAX_ZOOM);
    const left = -((w / zoom) - pw) / 2;
    const top = ph + ((h / zoom) - ph) / 2;
    setView({ zoom: round4(zoom), left: round4(left), top: round4(top) });
  }

  // ---- Canvas drawing ---------------------------------------------------------------------------------------

  const vxOf = (x) => (x - view.left) * view.zoom;
  const vyOf = (y) => (view.top - y) * view.zoom;
  const p = (x, y) => `${vxOf(x).toFixed(2)} ${vyOf(y).toFixed(2)}`;

  function pathData(o) {
    const s = o.segments || [];
    if (!s.length)
      return '';
    let d = `M${p(s[0][0], s[0][1])}`;
    const n = s.length;
    const last = o.closed ? n : n - 1;
    for (let i = 0; i < last; i++) {
      const a = s[i];
      const b = s[(i + 1) % n];
      d += `C${p(a[4], a[5])} ${p(b[2], b[3])} ${p(b[0], b[1])}`;
    }
    if (o.closed)
      d += 'Z';
    return d;
  }

  function render() {
    $('zoom-level').textContent = `${Math.round(view.zoom * 1000) / 10}%`;
    const page = $('layer-page');
    const art = $('layer-art');
    const sel = $('layer-selection');
    const doc = state && state.document;
    if (!doc) {
      page.innerHTML = art.innerHTML = sel.innerHTML = '';
      renderDrawing();
      return;
    }
    const x0 = vxOf(0), y0 = vyOf(doc.height), x1 = vxOf(doc.width), y1 = vyOf(0);
    page.innerHTML = `<rect class="page-shadow" x="${x0 + 1}" y="${y0 + 2}" width="${x1 - x0}" height="${y1 - y0}"/>` +
      `<rect class="page" x="${x0}" y="${y0}" width="${x1 - x0}" height="${y1 - y0}"/>`;

    let artHtml = '';
    let selHtml = '';
    for (const o of doc.objects || []) {
      if (o.kind !== 'path')
        continue;
      const d = pathData(o);
      if (!d)
        continue;
      const id = escapeAttr(o.id == null ? '' : String(o.id));
      if (o.guide) {
        artHtml += `<path class="guide" data-id="${id}" d="${d}"/>`;
      } else {
        const fill = o.fill || 'none';
        const stroke = o.stroke || 'none';
        const width = o.stroke ? Math.max(0, (o.strokeWidth ?? 1) * view.zoom) : 0;
        artHtml += `<path class="art" data-id="${id}" d="${d}" fill="${escapeAttr(fill)}" stroke="${escapeAttr(stroke)}"` +
          ` stroke-width="${width.toFixed(3)}" fill-rule="${o.evenOdd ? 'evenodd' : 'nonzero'}"/>`;
      }
      if (o.selected)
        selHtml += selectionMarkup(o, d);
    }
    art.innerHTML = artHtml;
    sel.innerHTML = selHtml;
    renderDrawing();
    updateCursor();
  }

  function selectionMarkup(o, d) {
    let html = `<path class="sel-outline" d="${d}"/>`;
    const s = o.segments;
    let handles = '';
    let anchors = '';
    for (const seg of s) {
      const [ax, ay, ix, iy, ox, oy, , selection] = seg;
      const vx = vxOf(ax), vy = vyOf(ay);
      if (selection >= 1) {
        for (const [hx, hy] of [[ix, iy], [ox, oy]]) {
          if (hx === ax && hy === ay)
            continue;
          const hvx = vxOf(hx), hvy = vyOf(hy);
          handles += `<line class="handle-line" x1="${vx.toFixed(2)}" y1="${vy.toFixed(2)}" x2="${hvx.toFixed(2)}" y2="${hvy.toFixed(2)}"/>` +
            `<circle class="handle" cx="${hvx.toFixed(2)}" cy="${hvy.toFixed(2)}" r="2.5"/>`;
        }
      }
      const filled = selection === 1 || selection === 4;
      anchors += `<rect class="anchor${filled ? ' on' : ''}" x="${(vx - 3).toFixed(2)}" y="${(vy - 3).toFixed(2)}" width="6" height="6"/>`;
    }
    return html + handles + anchors;
  }

  // The annotators' drawing, in view pixels. A rectangle waits for what follows it: the rectangle under the
  // text that the host reports as the label goes with that text into the group "label".
  function renderDrawing() {
    const layer = $('layer-drawing');
    const ops = (state && state.drawing) || [];
    let color = 'rgb(0,0,0)';
    let html = '';
    let labelHtml = '';
    let pending = '';
    const flush = () => { html += pending; pending = ''; };
    for (const op of ops) {
      const v = op.values || [];
      switch (op.kind) {
        case 'color':
          color = `rgb(${v[0] | 0},${v[1] | 0},${v[2] | 0})`;
          break;
        case 'line':
          flush();
          html += `<line x1="${v[0]}" y1="${v[1]}" x2="${v[2]}" y2="${v[3]}" stroke="${color}"/>`;
          break;
        case 'rect': {
          flush();
          const [l, t, r, b, fill] = v;
          pending = `<rect x="${Math.min(l, r)}" y="${Math.min(t, b)}" width="${Math.abs(r - l)}" height="${Math.abs(b - t)}"` +
            (fill ? ` fill="${color}" stroke="none"/>` : ` fill="none" stroke="${color}"/>`);
          break;
        }
        case 'text': {
          const text = `<text x="${v[0]}" y="${v[1]}" fill="${color}">${escapeText(op.text || '')}</text>`;
          if (state.label && op.text === state.label && !labelHtml) {
            labelHtml = `<g id="label" class="label">${pending}${text}</g>`;
            pending = '';
          } else {
            flush();
            html += text;
          }
          break;
        }
        case 'point': {
          flush();
          const size = Math.max(1, v[2] || 3);
          html += `<rect x="${v[0] - size / 2}" y="${v[1] - size / 2}" width="${size}" height="${size}" fill="${color}"/>`;
          break;
        }
        default:
          break;
      }
    }
    flush();
    layer.innerHTML = html + labelHtml;
  }

  // ---- Cursors ----------------------------------------------------------------------------------------------

  const CROSS = '<path d="M8 1v5M8 10v5M1 8h5M10 8h5" stroke="#fff" stroke-width="3"/><path d="M8 1v5M8 10v5M1 8h5M10 8h5" stroke="#000" stroke-width="1"/>';
  const SQUARE = (filled) => `<rect x="13.5" y="13.5" width="6" height="6" fill="${filled ? '#000' : '#fff'}" stroke="#000"/>`;
  const CURVE = '<path d="M12.5 20c1-5 4-7 8-7" fill="none" stroke="#fff" stroke-width="3"/><path d="M12.5 20c1-5 4-7 8-7" fill="none" stroke="#000" stroke-width="1.2"/>';
  const PLUS = '<path d="M20 3v6M17 6h6" stroke="#fff" stroke-width="3"/><path d="M20 3v6M17 6h6" stroke="#000" stroke-width="1.2"/>';
  const DOT = '<circle cx="20" cy="6" r="2.5" fill="#000" stroke="#fff"/>';
  const ARROW = '<path d="M2 2v15l4-4 3 6 2.5-1-3-6H14z" fill="#000" stroke="#fff" stroke-width="1" stroke-linejoin="round"/>';

  const CURSORS = {
    16020: [ARROW, 2, 2],
    16021: [CROSS + SQUARE(false), 8, 8],
    16022: [CROSS + CURVE, 8, 8],
    16501: [CROSS + SQUARE(false) + PLUS, 8, 8],
    16502: [CROSS + CURVE + PLUS, 8, 8],
    16504: [CROSS + SQUARE(true) + PLUS, 8, 8],
    16505: [CROSS + CURVE + PLUS + DOT, 8, 8],
    16510: [CROSS + CURVE + DOT, 8, 8],
    16511: [CROSS + SQUARE(true), 8, 8],
  };
  const cursorCache = {};

  function cursorFor(id) {
    if (!(id in CURSORS))
      return 'crosshair';
    if (!cursorCache[id]) {
      const [shapes, hx, hy] = CURSORS[id];
      const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">${shapes}</svg>`;
      cursorCache[id] = `url("data:image/svg+xml,${encodeURIComponent(svg)}") ${hx} ${hy}, crosshair`;
    }
    return cursorCache[id];
  }

  function updateCursor() {
    if (panning || spaceDown)
      canvas.style.cursor = panning ? 'grabbing' : 'grab';
    else if (selectMode || !state || !state.selectedTool)
      canvas.style.cursor = 'default';
    else
      canvas.style.cursor = cursorFor(state.cursor);
  }

  // ---- Pointer and keyboard ---------------------------------------------------------------------------------

  let pressing = false;
  let lastMove = 0;
  let moveTimer = 0;
  let pendingMove = null;
  let panning = null;
  let spaceDown = false;

  function docPoint(e) {
    const r = canvas.getBoundingClientRect();
    const vx = e.clientX - r.left;
    const vy = e.clientY - r.top;
    return { vx, vy, x: view.left + vx / view.zoom, y: view.top - vy / view.zoom };
  }

  function pointArgs(pt, e) {
    const args = [fmt(pt.x), fmt(pt.y)];
    if (e.shiftKey) args.push('shift');
    if (e.altKey) args.push('alt');
    return args;
  }

  // A tool picked a moment ago counts at once: its command is queued ahead of any press.
  function toolActive() {
    return !selectMode && state && state.document && (state.selectedTool || queue.some((q) => q.command === 'tool') ||
      sending === 'tool');
  }

  canvas.addEventListener('pointerdown', (e) => {
    if (!state || !state.document)
      return;
    if (e.button === 1 || (e.button === 0 && spaceDown)) {
      e.preventDefault();
      const pt = docPoint(e);
      panning = { vx: pt.vx, vy: pt.vy, left: view.left, top: view.top, pointer: e.pointerId };
      canvas.setPointerCapture(e.pointerId);
      updateCursor();
      return;
    }
    if (e.button !== 0)
      return;
    e.preventDefault();
    // Keys (space to pan, Ctrl+Z) go to the page, not to the last button clicked.
    if (document.activeElement && document.activeElement !== document.body && document.activeElement.blur)
      document.activeElement.blur();
    const pt = docPoint(e);
    if (!toolActive()) {
      const target = e.target.closest && e.target.closest('[data-id]');
      if (target) {
        const id = target.getAttribute('data-id');
        const ids = e.shiftKey
          ? [...new Set([...(state.document.objects || []).filter((o) => o.selected && o.id != null).map((o) => String(o.id)), id])]
          : [id];
        send('select', ids);
      } else {
        send('select', ['none']);
      }
      return;
    }
    flushView();
    clearTimeout(moveTimer);
    pendingMove = null;
    pressing = true;
    gesture += 1;
    canvas.setPointerCapture(e.pointerId);
    send('press', pointArgs(pt, e), { gesture });
  });

  canvas.addEventListener('pointermove', (e) => {
    const pt = docPoint(e);
    $('coords').textContent = state && state.document ? `${fmt(pt.x, 2)}, ${fmt(pt.y, 2)}` : '';
    if (panning) {
      setView({ zoom: view.zoom, left: round4(panning.left - (pt.vx - panning.vx) / view.zoom),
        top: round4(panning.top + (pt.vy - panning.vy) / view.zoom) });
      return;
    }
    if (pressing) {
      send('drag', pointArgs(pt, e), { gesture });
      return;
    }
    if (!toolActive())
      return;
    // Hover moves: at most one every MOVE_INTERVAL_MS, the latest point last.
    pendingMove = pointArgs(pt, e);
    const wait = MOVE_INTERVAL_MS - (performance.now() - lastMove);
    if (wait <= 0)
      sendMove();
    else if (!moveTimer)
      moveTimer = setTimeout(sendMove, wait);
  });

  function sendMove() {
    moveTimer = 0;
    if (!pendingMove || pressing || !toolActive())
      return;
    lastMove = performance.now();
    flushView();
    send('move', pendingMove);
    pendingMove = null;
  }

  function endPress(e) {
    if (panning && e.pointerId === panning.pointer) {
      panning = null;
      updateCursor();
      return;
    }
    if (!pressing)
      return;
    pressing = false;
    send('release', pointArgs(docPoint(e), e), { gesture });
  }

  canvas.addEventListener('pointerup', endPress);
  canvas.addEventListener('pointercancel', endPress);
  canvas.addEventListener('lostpointercapture', (e) => { if (pressing) endPress(e); });
  canvas.addEventListener('pointerleave', () => { $('coords').textContent = ''; });
  canvas.addEventListener('auxclick', (e) => e.preventDefault());
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  stage.addEventListener('wheel', (e) => {
    if (!state || !state.document)
      return;
    e.preventDefault();
    const r = canvas.getBoundingClientRect();
    if (e.ctrlKey || e.metaKey) {
      const factor = Math.exp(-clamp(e.deltaY, -100, 100) * 0.01);
      zoomAt(factor, e.clientX - r.left, e.clientY - r.top);
    } else {
      const dx = e.shiftKey && !e.deltaX ? e.deltaY : e.deltaX;
      const dy = e.shiftKey && !e.deltaX ? 0 : e.deltaY;
      setView({ zoom: view.zoom, left: round4(view.left + dx / view.zoom), top: round4(view.top - dy / view.zoom) });
    }
  }, { passive: false });

  function flushView() {
    if (viewTimer)
      syncView();
  }

  function typing(target) {
    return target && (target.isContentEditable || /^(INPUT|SELECT|TEXTAREA)$/.test(target.tagName));
  }

  document.addEventListener('keydown', (e) => {
    const mod = e.ctrlKey || e.metaKey;
    const key = e.key.toLowerCase();
    // While a dialog is up, the page's shortcuts wait; Escape dismisses it as its close box does.
    if (!$('dialog-overlay').hidden || !$('about-overlay').hidden) {
      if (e.key === 'Escape')
        (!$('dialog-overlay').hidden ? $('dialog-close') : $('about-close')).click();
      return;
    }
    if (mod && key === 's') {
      e.preventDefault();
      save();
      return;
    }
    if (typing(e.target))
      return;
    if (mod && key === 'z') {
      e.preventDefault();
      send(e.shiftKey ? 'redo' : 'undo');
    } else if (mod && key === 'y') {
      e.preventDefault();
      send('redo');
    } else if (mod && (key === '=' || key === '+')) {
      e.preventDefault();
      zoomBy(1.25);
    } else if (mod && key === '-') {
      e.preventDefault();
      zoomBy(1 / 1.25);
    } else if (mod && key === '0') {
      e.preventDefault();
      fitPage();
    } else if (e.key === ' ' && !e.repeat && !(e.target && e.target.tagName === 'BUTTON')) {
      e.preventDefault();
      spaceDown = true;
      updateCursor();
    } else if (e.key === 'Escape') {
      closeMenus();
    }
  });

  document.addEventListener('keyup', (e) => {
    if (e.key === ' ') {
      spaceDown = false;
      updateCursor();
    }
  });

  window.addEventListener('blur', () => { spaceDown = false; updateCursor(); });
  window.addEventListener('resize', () => render());

  // ---- Icons ------------------------------------------------------------------------------------------------

  const GHOST = '<path class="ghost" d="M5 19V5h14"/>';
  const ICONS = {
    54: GHOST + '<path d="M5 19v-7a7 7 0 0 1 7-7h7"/>',                   // Round Fillet
    75: GHOST + '<path d="M5 19v-7a7 7 0 0 0 7-7h7"/>',                   // Reverse Round Fillet
    50: GHOST + '<path d="M5 19v-8a10 6 0 0 1 10-6h4"/>',                 // Oval Fillet
    76: GHOST + '<path d="M5 19v-8a10 6 0 0 0 10-6h4"/>',                 // Reverse Oval Fillet
    58: GHOST + '<path d="M5 19v-7l7-7h7"/>',                             // Chamfer
    56: GHOST + '<path d="M5 19v-7h7V5h7"/>',                             // L-Chamfer
    55: '<path class="ghost" d="M8 12l4 4 4-4"/><path d="M4 20 12 4l8 16"/><circle class="dot" cx="12" cy="4" r="1.6"/>', // Intersection
  };
  const SELECT_ICON = '<svg viewBox="0 0 24 24" aria-hidden="true"><path class="solid" d="M7 4v14l3.5-3.5 2.5 5.5 2-1-2.5-5.3H17z"/></svg>';

  function toolIcon(tool) {
    const glyph = ICONS[Number(tool.icon) % 1000];
    if (glyph)
      return `<svg viewBox="0 0 24 24" aria-hidden="true">${glyph}</svg>`;
    const words = String(tool.title || '?').replace(/\s+tool$/i, '').split(/[\s-]+/).filter(Boolean);
    const initials = words.slice(0, 2).map((w) => w[0].toUpperCase()).join('') || '?';
    return `<svg viewBox="0 0 24 24" aria-hidden="true"><rect class="frame" x="3.5" y="3.5" width="17" height="17" rx="3"/>` +
      `<text x="12" y="15.5" text-anchor="middle">${escapeText(initials)}</text></svg>`;
  }

  // ---- Helpers ----------------------------------------------------------------------------------------------

  function clamp(v, lo, hi) { return Math.min(hi, Math.max(lo, v)); }
  function round4(v) { return Math.round(v * 1e4) / 1e4; }

  // A number with up to `digits` decimals and no trailing zeros.
  function fmt(v, digits = 4) {
    const s = Number(v).toFixed(digits);
    const t = s.includes('.') ? s.replace(/\.?0+$/, '') : s;
    return t === '-0' ? '0' : t;
  }

  function escapeText(s) {
    return String(s).replace(/[&<>]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c]);
  }
  function escapeAttr(s) {
    return escapeText(s).replace(/"/g, '&quot;');
  }

  // ---- Start ------------------------------------------------------------------------------------------------

  async function start() {
    if (!TOKEN) {
      showStatus('This page needs its token: open the address that `curvicraft serve` printed.', 'error');
      return;
    }
    try {
      const answer = await request('GET', '/api/state');
      if (answer.status !== 200 || !answer.json) {
        showStatus((answer.json && answer.json.error) || `The server refused the page (error ${answer.status}).`, 'error');
        return;
      }
      applyState(answer.json);
    } catch (err) {
      showStatus(`The studio server does not answer (${err.message}).`, 'error');
    }
    setInterval(poll, POLL_MS);
  }

  start();
})();
