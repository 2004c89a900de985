// Drives `curvicraft serve` and its page in Debian's Chromium as a person would: the server on a free port,
// the page in a headless browser, mouse and keyboard on the canvas, the menus and the panels. The browser tests
// and scripts/screenshots.sh share it.
import { spawn, execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { copyFile, mkdtemp, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const execFileAsync = promisify(execFile);

export const sourceDir = process.env.CURVICRAFT_SOURCE_DIR || path.resolve(here, '../../..');
export const cli = process.env.CURVICRAFT_CLI || path.join(sourceDir, 'build', 'curvicraft');
export const chromiumPath = process.env.CURVICRAFT_CHROMIUM || '/usr/bin/chromium';

// What the page shows, by the names a person sees: the palette's buttons carry the tool's title.
export const ROUND_FILLET = 'Round Fillet tool';
export const SMART_ROUNDING = 'Smart Rounding...';
export const TOKEN_HEADER = 'X-Curvicraft-Token';

// Everything the browser needs, checked first so that a machine without it fails with the way to fix it.
export async function launchBrowser() {
  const problems = [];
  if (!existsSync(chromiumPath))
    problems.push(`no Chromium at ${chromiumPath} (Debian package chromium)`);
  if (!existsSync(path.join(here, 'node_modules', 'playwright-core')))
    problems.push(`no playwright-core in ${path.join(here, 'node_modules')}`);
  if (!existsSync(cli))
    problems.push(`no curvicraft program at ${cli}`);
  if (problems.length)
    throw new Error(`the studio's browser tests cannot run: ${problems.join('; ')}. Run scripts/setup.sh, then build.`);
  const { chromium } = await import('playwright-core');
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--font-render-hinting=none'],
  });
}

// A folder of the run's own for fixtures, scripts and pictures.
export async function workFolder(prefix) {
  const base = process.env.CURVICRAFT_WORK_DIR || path.join(sourceDir, 'build');
  const { mkdir } = await import('node:fs/promises');
  await mkdir(base, { recursive: true });
  return mkdtemp(path.join(base, `${prefix}-`));
}

// A copy of an example document in `dir`, so that a save of the studio never writes into the sources.
export async function copyExample(name, dir) {
  const target = path.join(dir, name);
  await copyFile(path.join(sourceDir, 'examples', name), target);
  return target;
}

// `curvicraft serve FILE --port 0`; the first line of its output is the page's address with the token.
export async function startServer(file, { extraArgs = [] } = {}) {
  const args = ['serve', ...(file ? [file] : []), '--port', '0', ...extraArgs];
  const child = spawn(cli, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (text) => { stderr += text; });
  child.stdout.setEncoding('utf8');
  const firstLine = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => fail(new Error('no address within 20 s')), 20000);
    function fail(err) {
      clearTimeout(timer);
      child.kill('SIGKILL');
      reject(new Error(`curvicraft ${args.join(' ')}: ${err.message}\n${stderr}`));
    }
    child.stdout.on('data', (text) => {
      out += text;
      const end = out.indexOf('\n');
      if (end >= 0) {
        clearTimeout(timer);
        resolve(out.slice(0, end).trim());
      }
    });
    child.on('error', fail);
    child.on('exit', (code, signal) => fail(new Error(`ended (${code ?? signal}) before printing its address`)));
  });
  const match = /^(http:\/\/127\.0\.0\.1:(\d+))\/\?token=([A-Za-z0-9_-]+)$/.exec(firstLine);
  if (!match)
    throw new Error(`curvicraft serve printed ${JSON.stringify(firstLine)}, not http://127.0.0.1:PORT/?token=TOKEN`);
  child.stdout.resume();
  const server = {
    url: firstLine,
    base: match[1],
    port: Number(match[2]),
    token: match[3],
    child,
    get stderr() { return stderr; },
    // SIGTERM, as Ctrl+C; SIGKILL after 10 s. The exit status, or the signal's name.
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const ended = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 10000);
        await ended;
        clearTimeout(timer);
      }
      return child.exitCode ?? child.signalCode;
    },
  };
  return server;
}

// An /api/ request with the page's token header; `token: null` sends none.
export async function api(server, route, { method = 'GET', body, token = server.token, headers = {} } = {}) {
  const allHeaders = { ...headers };
  if (token !== null)
    allHeaders[TOKEN_HEADER] = token;
  if (body !== undefined && typeof body !== 'string' && !(body instanceof Uint8Array)) {
    body = JSON.stringify(body);
    allHeaders['Content-Type'] = 'application/json';
  }
  const response = await fetch(server.base + route, { method, body, headers: allHeaders });
  const text = await response.text();
  let json;
  try { json = JSON.parse(text); } catch { json = undefined; }
  return { status: response.status, headers: response.headers, text, json };
}

export async function getState(server) {
  const answer = await api(server, '/api/state');
  if (answer.status !== 200)
    throw new Error(`GET /api/state: ${answer.status} ${answer.text}`);
  return answer.json;
}

// The document as the studio's "save as JSON" download gives it.
export async function savedDocument(server) {
  const answer = await api(server, '/api/save?format=json');
  if (answer.status !== 200)
    throw new Error(`GET /api/save?format=json: ${answer.status} ${answer.text}`);
  return answer.json;
}

// Runs a session script in `dir` (documents are named from there) and returns its output and the
// document it saved as out.json.
export async function playScript(dir, lines) {
  const script = path.join(dir, 'reference.play');
  await writeFile(script, [...lines, 'save out.json', ''].join('\n'));
  const { stdout } = await execFileAsync(cli, ['play', script], { timeout: 60000 });
  return { stdout, document: JSON.parse(await readFile(path.join(dir, 'out.json'), 'utf8')) };
}

// The path `id` of a document file, wherever it sits in its layers and groups.
export function findPath(document, id) {
  const stack = [...(document.layers ?? [])];
  while (stack.length) {
    const node = stack.shift();
    if (node.type === 'path' && node.id === id)
      return node;
    stack.push(...(node.art ?? []), ...(node.children ?? []));
  }
  throw new Error(`no path ${id} in the document`);
}

// A session-script word: quoted when it holds a blank, a quote, a backslash or a '#' (a comment), or is empty.
export function quoteArg(arg) {
  return /^[^\s"#\\]+$/.test(arg) ? arg : `"${String(arg).replace(/(["\\])/g, '\\$1')}"`;
}

// Every command the page sends, in order, as {command, args}.
export function recordCommands(page) {
  const sent = [];
  page.on('request', (request) => {
    if (request.method() === 'POST' && new URL(request.url()).pathname === '/api/command') {
      try { sent.push(request.postDataJSON()); } catch { sent.push({ command: '(unreadable)', args: [] }); }
    }
  });
  return sent;
}

// Opens the studio in a new page and waits for its palette.
export async function openStudio(browser, server, { width = 1280, height = 800 } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(`console: ${message.text()}`); });
  const sent = recordCommands(page);
  await page.goto(server.url);
  await page.locator(`[data-tool="${ROUND_FILLET}"]`).waitFor({ timeout: 15000 });
  await settleView(page, server);
  return { page, context, sent, problems };
}

// Waits until the page draws the path `id` where the host's view puts it (the page fits the document on loading
// and hands the host its view a moment later): the drawn box within a pixel of the host's.
export async function settleView(page, server, id = 'square') {
  const end = Date.now() + 10000;
  let seen = '';
  while (Date.now() < end) {
    const state = await getState(server);
    const object = state.document?.objects?.find((o) => o.id === id);
    const drawn = await page.locator(`#canvas [data-id="${id}"]`).first().boundingBox().catch(() => null);
    if (object && drawn) {
      const xs = object.segments.map((s) => s[0]);
      const ys = object.segments.map((s) => s[1]);
      const corner = await pagePoint(page, server, Math.min(...xs), Math.max(...ys), state.view);
      const width = (Math.max(...xs) - Math.min(...xs)) * state.view.zoom;
      seen = `drawn ${JSON.stringify(drawn)}, host's view ${JSON.stringify(state.view)} puts it at ${JSON.stringify(corner)}`;
      if (Math.abs(drawn.x - corner.x) <= 1 && Math.abs(drawn.y - corner.y) <= 1 && Math.abs(drawn.width - width) <= 1)
        return state.view;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the page and the host do not agree on the view: ${seen || `no path ${id} drawn`}`);
}

// The page pixel of the document point (x, y) in the canvas, from the view the server reports.
export async function pagePoint(page, server, x, y, view) {
  view ??= (await getState(server)).view;
  const box = await page.locator('#canvas').boundingBox();
  if (!box)
    throw new Error('the canvas is not shown');
  return { x: box.x + (x - view.left) * view.zoom, y: box.y + (view.top - y) * view.zoom };
}

// Clicks a palette button and waits until the palette shows it chosen, as a person would look.
export async function pickTool(page, title) {
  const button = page.locator(`[data-tool="${title}"]`);
  await button.click();
  await page.locator(`[data-tool="${title}"][aria-pressed="true"]`).waitFor({ timeout: 5000 })
    .catch(() => { throw new Error(`the palette does not show ${title} as chosen after its click`); });
}

// The control a person clicks by its name: a button or a menu item.
export function control(page, name) {
  return page.getByRole('button', { name, exact: true })
    .or(page.getByRole('menuitem', { name, exact: true }))
    .first();
}

// Chooses a command from one of the page's menus (Filter, Effect) as a person does: the menu's button, then its item.
export async function chooseMenu(page, title, menu = 'Filter') {
  await page.getByRole('button', { name: menu, exact: true }).click();
  await page.getByRole('menu', { name: menu }).getByRole('menuitem', { name: title, exact: true }).click();
}

// Waits until the server's state says so, within a few seconds.
export async function waitForState(server, predicate, what) {
  const end = Date.now() + 15000;
  let state;
  while (Date.now() < end) {
    state = await getState(server);
    if (predicate(state))
      return state;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`waited 15 s for ${what}; last state: ${JSON.stringify(state).slice(0, 2000)}`);
}

// The frame of a panel page (/panels/NAME.html) once it shows.
export async function panelFrame(page, name) {
  const element = page.locator(`iframe[src*="panels/${name}.html"]`);
  await element.waitFor({ state: 'visible', timeout: 10000 });
  const frame = await (await element.elementHandle()).contentFrame();
  await frame.waitForLoadState('load');
  return { element, frame };
}
